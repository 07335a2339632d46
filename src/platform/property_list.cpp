/*
 * Turns XML property lists into JSON values and back. Parsing goes through the XML once, forward
 * only, with one stream reader that all the read functions share: each is entered on a value's
 * start element and, unless the XML is broken, leaves the reader at that value's end, where its
 * caller looks for the next sibling. A refusal at any depth travels up as an empty optional, so a
 * partly read tree never gets out. Writing recurses over the JSON value into one stream writer.
 */
#include "property_list.h"

#include "platform/bounded_file.h"

#include <QFile>
#include <QStringList>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace fw {
namespace {

// Property lists of ours nest two or three levels; a file nested deeper
// than this is refused rather than walked to the end of the stack.
constexpr int kNestingLimit = 512;

// Declared ahead because readDict and readArray call back into it for their members. The depth
// counts the dictionaries and arrays already open around the value.
std::optional<nlohmann::json> readValue(QXmlStreamReader& xml, int depth);

// Reader is positioned on the start element of a value.
std::optional<nlohmann::json> readDict(QXmlStreamReader& xml, int depth)
{
    nlohmann::json object = nlohmann::json::object();
    while (xml.readNextStartElement()) {
        if (xml.name() != u"key")
            return std::nullopt;
        const std::string key = xml.readElementText().toStdString();
        // A key with no value after it refuses the whole list.
        if (!xml.readNextStartElement())
            return std::nullopt;
        auto value = readValue(xml, depth);
        if (!value)
            return std::nullopt;
        // A repeated key keeps its last value.
        object[key] = std::move(*value);
    }
    // The loop ends the same way at the dictionary's end and at broken XML; without this check a
    // file cut off midway would pass as a shorter dictionary.
    if (xml.hasError())
        return std::nullopt;
    return object;
}

std::optional<nlohmann::json> readArray(QXmlStreamReader& xml, int depth)
{
    nlohmann::json array = nlohmann::json::array();
    while (xml.readNextStartElement()) {
        auto value = readValue(xml, depth);
        if (!value)
            return std::nullopt;
        array.push_back(std::move(*value));
    }
    if (xml.hasError())
        return std::nullopt;
    return array;
}

std::optional<nlohmann::json> readValue(QXmlStreamReader& xml, int depth)
{
    const auto name = xml.name();
    // The root has depth 0, so the 512th nested container arrives with 511 and is read, while the
    // 513th arrives with 512 and is refused before it recurses.
    if ((name == u"dict" || name == u"array") && depth >= kNestingLimit)
        return std::nullopt;
    if (name == u"dict")
        return readDict(xml, depth + 1);
    if (name == u"array")
        return readArray(xml, depth + 1);
    // A child element inside the text puts the reader into its error state, and a later hasError
    // check then discards the value returned here.
    if (name == u"string" || name == u"date")
        return nlohmann::json(xml.readElementText().toStdString());
    // Base64 may be wrapped and indented: simplified makes each run of white space one space and
    // remove drops those, so AB, a line break, a tab and CD become ABCD. Nothing is decoded or
    // validated.
    if (name == u"data")
        return nlohmann::json(xml.readElementText().simplified().remove(QLatin1Char(' ')).toStdString());
    if (name == u"integer") {
        bool ok = false;
        // Empty text, a fraction or a number outside the signed 64-bit range clears ok.
        const qlonglong value = xml.readElementText().trimmed().toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        return nlohmann::json(static_cast<std::int64_t>(value));
    }
    if (name == u"real") {
        bool ok = false;
        const double value = xml.readElementText().trimmed().toDouble(&ok);
        if (!ok)
            return std::nullopt;
        return nlohmann::json(value);
    }
    if (name == u"true" || name == u"false") {
        // Compared before the skip, since name is only a view of the reader's current element.
        const bool value = name == u"true";
        xml.skipCurrentElement();
        return nlohmann::json(value);
    }
    return std::nullopt;
}

// An element holding text. A carriage return is written as a character
// reference: written as itself, a reader would take it for a line break and
// read "\n" (a project path holding one would come back changed).
void writeTextElement(QXmlStreamWriter& xml, const QString& name, const QString& text)
{
    xml.writeStartElement(name);
    // One piece more than there are carriage returns, so the reference goes between pieces, and
    // one at either end of the text survives as an empty piece beside it.
    const QStringList pieces = text.split(QLatin1Char('\r'));
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            xml.writeEntityReference(QStringLiteral("#13"));
        xml.writeCharacters(pieces[i]);
    }
    xml.writeEndElement();
}

void writeValue(QXmlStreamWriter& xml, const nlohmann::json& value)
{
    switch (value.type()) {
    case nlohmann::json::value_t::object:
        xml.writeStartElement(QStringLiteral("dict"));
        for (const auto& [key, member] : value.items()) {
            // Key and value are left out together, as readDict refuses a key without a value.
            if (member.is_null())
                continue;
            writeTextElement(xml, QStringLiteral("key"), QString::fromStdString(key));
            writeValue(xml, member);
        }
        xml.writeEndElement();
        break;
    case nlohmann::json::value_t::array:
        xml.writeStartElement(QStringLiteral("array"));
        // Dropping a null moves later elements up: 1, null, 2 is written as two elements.
        for (const auto& element : value)
            if (!element.is_null())
                writeValue(xml, element);
        xml.writeEndElement();
        break;
    case nlohmann::json::value_t::string:
        writeTextElement(xml, QStringLiteral("string"), QString::fromStdString(value.get<std::string>()));
        break;
    case nlohmann::json::value_t::boolean:
        xml.writeEmptyElement(value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false"));
        break;
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
        xml.writeTextElement(QStringLiteral("integer"), QString::fromStdString(value.dump()));
        break;
    case nlohmann::json::value_t::number_float:
        xml.writeTextElement(QStringLiteral("real"), QString::fromStdString(value.dump()));
        break;
    default:
        break;
    }
}

} // namespace

std::optional<nlohmann::json> parsePropertyList(const QByteArray& bytes)
{
    QXmlStreamReader xml(bytes);
    if (!xml.readNextStartElement() || xml.name() != u"plist")
        return std::nullopt;
    // An empty plist element, which propertyListXml writes for a null root, is refused here.
    if (!xml.readNextStartElement())
        return std::nullopt;
    auto value = readValue(xml, 0);
    if (!value)
        return std::nullopt;
    // Only the closing </plist> may follow the root value.
    if (xml.readNextStartElement() || xml.hasError())
        return std::nullopt;
    return value;
}

std::optional<nlohmann::json> readPropertyListFile(const QString& path)
{
    const BoundedRead file = readBoundedFile(path, FileKind::PropertyList);
    if (!file)
        return std::nullopt;
    return parsePropertyList(file.bytes());
}

QByteArray propertyListXml(const nlohmann::json& value)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(-1); // one tab, as the platform writes them
    xml.writeStartDocument();
    xml.writeDTD(QStringLiteral(
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"));
    xml.writeStartElement(QStringLiteral("plist"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    writeValue(xml, value);
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

} // namespace fw

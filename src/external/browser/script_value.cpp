#include "script_value.h"

#include <QRegularExpression>
#include <QStringList>

#include <jsc/jsc.h>

namespace fw {
GVariant* scriptArguments(const Json& arguments)
{
    std::string text;
    try {
        text = (arguments.is_object() ? arguments : Json::object()).dump();
    } catch (const std::exception&) {
        return nullptr;
    }
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&builder, "{sv}", kScriptArgumentsName, g_variant_new_string(text.c_str()));
    return g_variant_builder_end(&builder);
}

std::optional<QString> scriptFunctionSource(const QString& body, const Json& arguments)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_$][A-Za-z0-9_$]{0,63}$"));
    QStringList names;
    QStringList values;
    if (arguments.is_object()) {
        for (auto it = arguments.begin(); it != arguments.end(); ++it) {
            const QString name = QString::fromStdString(it.key());
            if (!identifier.match(name).hasMatch())
                return std::nullopt;
            names << name;
            values << QStringLiteral("__fernwhistleValues[\"%1\"]").arg(name);
        }
    }
    return QStringLiteral("const __fernwhistleValues = JSON.parse(%1);\n"
                          "return await (async (%2) => {\n%3\n})(%4);")
        .arg(QLatin1String(kScriptArgumentsName), names.join(QStringLiteral(", ")), body,
             values.join(QStringLiteral(", ")));
}

ScriptResult scriptResultFromValue(JSCValue* value)
{
    ScriptResult result;
    if (!value) {
        result.error = QStringLiteral("no value");
        return result;
    }
    if (jsc_value_is_undefined(value) || jsc_value_is_null(value)) {
        result.ok = true;
        result.value = nullptr;
        return result;
    }
    char* text = jsc_value_to_json(value, 0);
    if (!text) {
        result.error = QStringLiteral("value is not JSON");
        return result;
    }
    const QByteArray bytes(text);
    g_free(text);
    if (bytes.size() > kMaxScriptResultBytes) {
        result.error = QStringLiteral("value too large");
        return result;
    }
    const auto parsed = parseJsonValue(bytes);
    if (!parsed) {
        result.error = QStringLiteral("value not readable");
        return result;
    }
    result.ok = true;
    result.value = *parsed;
    return result;
}

} // namespace fw

#include "app_icon.h"

#include "platform/bundle.h"

#include <mutex>

namespace fw {

std::optional<QImage> loadAppIconImage(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    QImage image(path);
    if (image.isNull())
        return std::nullopt;
    return image;
}

std::optional<QImage> appIconImage()
{
    static std::once_flag once;
    static std::optional<QImage> icon;
    std::call_once(once, [] {
        icon = loadAppIconImage(Bundle::resourcePath(QStringLiteral("FernwhistleTransparent.png")));
    });
    return icon;
}

} // namespace fw

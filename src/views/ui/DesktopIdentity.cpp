#include "views/ui/DesktopIdentity.h"

#include "ui/common/Icons.h"

#include <QFileInfo>
#include <QString>

QIcon ProgramIcon()
{
    const QString id = QString::fromLatin1(kDesktopId);
    if (QIcon::hasThemeIcon(id)) {
        return QIcon::fromTheme(id);
    }
    // Without a desktop session Qt may follow no icon theme at all; the installed hicolor files
    // are still where the theme search paths point.
    for (const QString& base : QIcon::themeSearchPaths()) {
        QIcon installed;
        for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
            const QString file = QStringLiteral("%1/hicolor/%2x%2/apps/%3.png").arg(base).arg(size).arg(id);
            if (QFileInfo::exists(file)) {
                installed.addFile(file, QSize(size, size));
            }
        }
        if (!installed.isNull()) {
            return installed;
        }
    }
    return icons::Make(icons::Kind::Program);
}

#include "data/rescue/KeptPlace.h"

#include "data/catalogue/Paths.h"

#include <QRegularExpression>

KeptPlace KeptPlace::of(const QString& path) {
    const QString folded = paths::fold(path);
    const QString folder = folderOf(folded);
    return {withoutPassword(folder), folded.mid(folder.size() + 1)};
}

QString KeptPlace::folderOf(const QString& path) {
    const QString folded = paths::fold(path);
    const int slash = folded.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : folded.left(slash);
}

QString KeptPlace::withoutPassword(const QString& folderOrAddress) {
    if (!paths::isServer(folderOrAddress)) return folderOrAddress;
    QString text = folderOrAddress;
    // "scheme://user:secret@host": the secret ends at the last "@" before the host's slash.
    const int hostStart = text.indexOf(QLatin1String("://")) + 3;
    const int hostEnd = text.indexOf(QLatin1Char('/'), hostStart);
    const int at = text.lastIndexOf(QLatin1Char('@'), hostEnd < 0 ? -1 : hostEnd);
    if (at >= hostStart) {
        const int colon = text.indexOf(QLatin1Char(':'), hostStart);
        if (colon >= 0 && colon < at) text.remove(colon, at - colon);
    }
    static const QRegularExpression parameter(QStringLiteral("([?&])password=[^&/]*&?"),
                                              QRegularExpression::CaseInsensitiveOption);
    text.replace(parameter, QStringLiteral("\\1"));
    static const QRegularExpression danglingSeparator(QStringLiteral("[?&](?=/|$)"));
    text.remove(danglingSeparator);
    return text;
}

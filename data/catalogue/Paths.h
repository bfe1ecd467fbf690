#pragma once

#include <QString>

namespace paths {

// Back slashes become forward slashes and runs of separators fold into one, so
// "Z:/a/\Monday.mdb" and "Z:\a\Monday.mdb" name the same file. A leading pair (a UNC share) stays,
// as does the "//" of a database server address.
QString fold(const QString& path);

// The password of a connect string such as ";Pwd=4821kq" (empty when there is none).
QString passwordOf(const QString& connect);

// Folder text followed directly by a file constant; an empty folder text means the program folder.
QString withFallback(const QString& folderText, const QString& programFolder, const QString& fileConstant);

// Whether a data folder text (or a file path made from one) names a database server,
// "postgresql://HOST[:PORT]/DATABASE[?...]", rather than a folder.
bool isServer(const QString& text);

// A file on a server: the server address as the client library takes it, and the file's name,
// which names the file's schema on the server.
struct ServerFile {
    QString server; // "postgresql://host:5432/station?sslmode=require"
    QString file;   // "Monday.mdb"
};
// Splits a server address followed by a file constant, with either separator.
// The file is empty when the text names no file.
ServerFile splitServerFile(const QString& path);

// The text with any server password taken out of the server addresses in it
// ("postgresql://me:secret@host/db" becomes "postgresql://me@host/db", and a "password=" setting
// goes), for printing: a password in a tool's output or log is readable by whoever sees them.
QString withoutPassword(const QString& text);

} // namespace paths

/*
 * Turns an argument list into one Windows command line and starts an installer that is not waited
 * for. On Windows, ShellExecuteExW with the "open" verb takes the program path and the joined
 * parameter string. Elsewhere QProcess::startDetached takes the list as it is. On both paths the
 * installer's own folder is its working directory.
 */
#include "core/updates/installerlauncher.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <shellapi.h>
#endif

namespace pelvoran {

QString windowsCommandLine(const QStringList& arguments) {
    QStringList quoted;
    for (const QString& argument : arguments) {
        // Only empty arguments and those holding whitespace or a quote are wrapped in quotes; the
        // rest pass unchanged, so "a b" stays two words while "x y" as one argument becomes "\"x
        // y\"".
        if (!argument.isEmpty() && !argument.contains(QRegularExpression(QStringLiteral("[\\s\"]")))) {
            quoted << argument;
            continue;
        }
        // Backslashes double only before a quote (an escaped one or the closing one).
        QString out = QStringLiteral("\"");
        qsizetype backslashes = 0;
        for (const QChar c : argument) {
            if (c == u'\\') {
                ++backslashes;
                continue;
            }
            // A quote after n backslashes gets 2n+1: the doubled run reads back as n and the last
            // one escapes the quote; a\"b becomes "a\\\"b". Backslashes before any other character
            // are kept as they are.
            out += QString(c == u'"' ? backslashes * 2 + 1 : backslashes, u'\\');
            backslashes = 0;
            out += c;
        }
        out += QString(backslashes * 2, u'\\');
        out += u'"';
        quoted << out;
    }
    return quoted.join(u' ');
}

bool SystemInstallerLauncher::startDetached(const QString& program, const QStringList& arguments) {
#ifdef Q_OS_WIN
    const std::wstring file = QDir::toNativeSeparators(program).toStdWString();
    const std::wstring parameters = windowsCommandLine(arguments).toStdWString();
    const std::wstring folder = QDir::toNativeSeparators(QFileInfo(program).absolutePath()).toStdWString();
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // SEE_MASK_NOASYNC makes the call finish its work before it returns.
    info.fMask = SEE_MASK_NOASYNC;
    info.lpVerb = L"open";
    info.lpFile = file.c_str();
    info.lpParameters = parameters.c_str();
    info.lpDirectory = folder.c_str();
    info.nShow = SW_SHOWNORMAL;
    return ShellExecuteExW(&info) != FALSE;
#else
    return QProcess::startDetached(program, arguments, QFileInfo(program).absolutePath());
#endif
}

}  // namespace pelvoran

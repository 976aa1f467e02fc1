#include "app/CommandLine.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <functional>

#include "app/DataCommands.h"
#include "app/PaymentFileCommand.h"
#include "app/ServerDatabase.h"
#include "platform/base/Error.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/os/AppFolder.h"

#ifndef ZOREL_VERSION
#define ZOREL_VERSION "0"
#endif

namespace {

// Qt's options that take a value and those that do not.
const QStringList QtValueOptions = {
    "-platform",        "-platformpluginpath", "-platformtheme", "-plugin",   "-qmljsdebugger",
    "-style",           "-stylesheet",         "-display",       "-geometry", "-title",
    "-qwindowgeometry", "-qwindowtitle",       "-qwindowicon",   "-session",  "-name"};
const QStringList QtFlagOptions = {"-reverse", "-widgetcount", "-nograb", "-dograb", "-sync"};

void Print(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
}

} // namespace

namespace {

TCommandLine Refused(const QString& text) {
    TCommandLine result;
    result.Action = TCommandLine::Error;
    result.ErrorText = text;
    return result;
}

// "1,2,3": positive IDs; empty when the text is not such a list.
QList<int> IdList(const QString& text) {
    QList<int> ids;
    for (const QString& part : text.split(',')) {
        bool ok = false;
        const int id = part.trimmed().toInt(&ok);
        if (!ok || id <= 0)
            return {};
        ids << id;
    }
    return ids;
}

} // namespace

TCommandLine ParseCommandLine(const QStringList& arguments) {
    TCommandLine result;
    bool kindGiven = false, idsGiven = false;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        const auto value = [&](QString& into) {
            if (i + 1 >= arguments.size())
                return false;
            into = arguments[++i];
            return true;
        };
        if (arg == "--payment-file" || arg == "--kind" || arg == "--ids") {
            QString text;
            if (!value(text) || text.isEmpty())
                return Refused(QStringLiteral("опцията %1 иска стойност").arg(arg));
            if (arg == "--payment-file") {
                result.PaymentFileName = text;
            } else if (arg == "--kind") {
                if (text != "krprev" && text != "plnar")
                    return Refused(QStringLiteral("--kind е krprev (кредитни преводи) или plnar "
                                                  "(бюджетни нареждания), а не %1")
                                       .arg(text));
                result.PaymentKind = text;
                kindGiven = true;
            } else {
                result.PaymentIds = IdList(text);
                if (result.PaymentIds.isEmpty())
                    return Refused(
                        QStringLiteral("--ids е списък от номера, разделени със запетаи: %1")
                            .arg(text));
                idsGiven = true;
            }
        } else if (arg == "--again") {
            result.PaymentAgain = true;
        } else if (arg == "-h" || arg == "--help") {
            result.Action = TCommandLine::Help;
        } else if (arg == "-v" || arg == "--version") {
            if (result.Action == TCommandLine::Run)
                result.Action = TCommandLine::Version;
        } else if (arg == "--paths") {
            if (result.Action == TCommandLine::Run)
                result.Action = TCommandLine::Paths;
        } else if (arg == "--demo") {
            result.Demo = true;
        } else if (arg == "--setup-database" || arg == "--copy-orders-to") {
            const bool copy = arg == "--copy-orders-to";
            const bool hasValue = i + 1 < arguments.size() && !arguments[i + 1].startsWith('-');
            if (copy && !hasValue) {
                result.Action = TCommandLine::Error;
                result.ErrorText = QStringLiteral("%1 иска адрес на сървъра").arg(arg);
                return result;
            }
            if (result.Action == TCommandLine::Run)
                result.Action = copy ? TCommandLine::CopyOrders : TCommandLine::SetupDatabase;
            if (hasValue)
                result.Address = arguments[++i];
        } else if (arg == "--add") {
            result.Add = true;
        } else if (arg == "--export-csv" || arg == "--import-csv") {
            if (i + 2 >= arguments.size()) {
                result.Action = TCommandLine::Error;
                result.ErrorText = QStringLiteral("%1 иска вид нареждания и файл").arg(arg);
                return result;
            }
            result.Action =
                arg == "--export-csv" ? TCommandLine::ExportCsv : TCommandLine::ImportCsv;
            result.Kind = arguments[++i];
            result.File = arguments[++i];
        } else if (arg == "--keep-duplicates") {
            result.KeepDuplicates = true;
        } else if (arg == "--backups") {
            result.Action = TCommandLine::Backups;
        } else if (arg == "--restore") {
            if (i + 1 >= arguments.size()) {
                result.Action = TCommandLine::Error;
                result.ErrorText = QStringLiteral("--restore иска файл");
                return result;
            }
            result.Action = TCommandLine::Restore;
            result.File = arguments[++i];
        } else if (arg == "--import-paradox") {
            if (i + 1 >= arguments.size()) {
                result.Action = TCommandLine::Error;
                result.ErrorText = QStringLiteral("--import-paradox иска папка");
                return result;
            }
            result.Action = TCommandLine::ImportParadox;
            result.File = arguments[++i];
        } else if (arg == "--no-settings") {
            result.NoSettings = true;
        } else if (arg == "--yes") {
            result.Yes = true;
        } else if (QtValueOptions.contains(arg)) {
            ++i; // its value belongs to it
        } else if (QtFlagOptions.contains(arg)) {
            // Qt's own
        } else {
            result.Action = TCommandLine::Error;
            result.ErrorText = arg.startsWith('-')
                                   ? QStringLiteral("непозната опция: %1").arg(arg)
                                   : QStringLiteral("неочакван аргумент: %1").arg(arg);
            return result;
        }
    }
    if (result.Action == TCommandLine::Error || result.Action == TCommandLine::Help)
        return result;
    if (!result.PaymentFileName.isEmpty()) {
        if (!kindGiven)
            return Refused(QStringLiteral("--payment-file иска --kind krprev или --kind plnar"));
        result.Action = TCommandLine::PaymentFile;
    } else if (kindGiven || idsGiven || result.PaymentAgain) {
        return Refused(QStringLiteral("--kind, --ids и --again вървят с --payment-file"));
    }
    return result;
}

QString HelpText() {
    return QStringLiteral(
        "Употреба: zorel [опции]\n"
        "ЗОРЕЛ: подготовка и печат на платежни нареждания.\n"
        "\n"
        "Опции:\n"
        "  -h, --help     показва тази помощ и излиза\n"
        "  -v, --version  показва версията и излиза\n"
        "      --paths    показва папките, които програмата ползва, и излиза\n"
        "      --demo     зарежда примерни нареждания в празните таблици и стартира\n"
        "      --payment-file ФАЙЛ.xml --kind krprev|plnar [--ids 1,2,3] [--again]\n"
        "                 записва файл за банката (ISO 20022 pain.001) от кредитните\n"
        "                 преводи или бюджетните нареждания (всички или с тези номера)\n"
        "                 без прозорец; --again включва и вече изпратени нареждания\n"
        "      --setup-database [АДРЕС]\n"
        "                 създава и обновява таблиците на сървъра PostgreSQL (по подразбиране\n"
        "                 този от настройката) и излиза; за администратора на базата\n"
        "      --copy-orders-to АДРЕС [--add]\n"
        "                 копира нарежданията от файла на програмата на сървъра в една\n"
        "                 транзакция; отказва, ако таблиците там не са празни, освен с --add\n"
        "      --export-csv ВИД ФАЙЛ  записва нарежданията от вида във ФАЙЛ (CSV)\n"
        "      --import-csv ВИД ФАЙЛ  добавя нарежданията от ФАЙЛ (CSV); с --keep-duplicates\n"
        "                  добавя и тези, които вече ги има\n"
        "      --backups  показва резервните копия на нарежданията\n"
        "      --restore ФАЙЛ  възстановява нарежданията от резервно копие (след въпрос;\n"
        "                  с --yes без въпрос)\n"
        "      --import-paradox ПАПКА  прехвърля нарежданията от таблиците на старата версия\n"
        "                  в ПАПКА и настройките на главния прозорец (с --no-settings само\n"
        "                  нарежданията)\n"
        "ВИД: budget (PlNarData), credit (KrPrevData) или debit (DirDebData).\n"
        "\n"
        "Папката на програмата е ZOREL_HOME, ако е зададена; иначе папката на изпълнимия\n"
        "файл, ако в нея може да се пише и програмата не е инсталирана; иначе\n"
        "$XDG_DATA_HOME/zorel (~/.local/share/zorel).\n"
        "\n"
        "Нарежданията са на сървър PostgreSQL, когато ZOREL_DATABASE или [Database] Url= в\n"
        "~/.config/zorel/zorel.ini дава адреса му (postgresql://сървър/база); паролата е в\n"
        "~/.pgpass, не в адреса.\n");
}

QString VersionText() {
    return QStringLiteral("zorel %1\n").arg(QStringLiteral(ZOREL_VERSION));
}

QString PathsText() {
    const QString app = ChooseApplicationFolder(CurrentFolderFacts());
    const QString file = QString::fromLatin1(TDatabase::FileName);
    return QStringLiteral("Папка на програмата: %1\n"
                          "Нареждания: %1data/%3\n"
                          "Временни файлове: %1temp\n"
                          "Състояние на формите: %1%3\n"
                          "Справки: %1Krestal\n"
                          "Настройки: %2\n")
        .arg(app, ConfigFolder(), file);
}

namespace {

// Runs a command's work; an error is printed and gives the exit code 1.
int Reported(const std::function<void()>& work) {
    try {
        work();
        return 0;
    } catch (const EDatabaseError& e) {
        Print(stderr, QStringLiteral("zorel: %1\n").arg(e.Message()));
    } catch (const EError& e) {
        Print(stderr, QStringLiteral("zorel: %1\n").arg(e.Message()));
    }
    return 1;
}

} // namespace

int RunSetupDatabase(const QString& address) {
    return Reported([&] {
        const QString url = address.isEmpty() ? OrderDatabaseUrl() : address;
        if (url.isEmpty())
            throw EError(QStringLiteral("Няма адрес на сървър: дайте го след --setup-database, "
                                        "в ZOREL_DATABASE или в [Database] Url= на zorel.ini."));
        TDatabase database(QStringLiteral("ZOREL"));
        database.SetUrl(url);
        const QString done = SetupOrderTables(database);
        Print(stdout, QStringLiteral("База данни %1:\n%2\n").arg(database.ServerName(), done));
    });
}

int RunCopyOrders(const QString& address, bool add) {
    return Reported([&] {
        const QString dataFolder = ApplicationFolder() + QStringLiteral("data");
        TDatabase source(QStringLiteral("ZOREL"));
        source.SetPath(dataFolder);
        if (!QFileInfo::exists(source.FilePath()))
            throw EError(QStringLiteral("Няма файл с нареждания: %1").arg(source.FilePath()));
        source.ReadOnly = true;
        TDatabase target(QStringLiteral("ZOREL"));
        target.SetUrl(address);
        if (!target.IsServer())
            throw EError(QStringLiteral("--copy-orders-to иска адрес на сървър PostgreSQL."));
        const int copied = CopyOrders(source, target, add,
                                      [](const QString& line) { Print(stderr, line + '\n'); });
        Print(stdout, QStringLiteral("Копирани са %1 нареждания на %2.\n")
                          .arg(copied)
                          .arg(target.ServerName()));
    });
}

int RunCommandLine(const TCommandLine& commandLine) {
    switch (commandLine.Action) {
    case TCommandLine::Run:
        return -1;
    case TCommandLine::Help:
        Print(stdout, HelpText());
        return 0;
    case TCommandLine::Version:
        Print(stdout, VersionText());
        return 0;
    case TCommandLine::Paths:
        Print(stdout, PathsText());
        return 0;
    case TCommandLine::PaymentFile:
        return RunPaymentFileCommand(commandLine);
    case TCommandLine::SetupDatabase:
        return RunSetupDatabase(commandLine.Address);
    case TCommandLine::CopyOrders:
        return RunCopyOrders(commandLine.Address, commandLine.Add);
    case TCommandLine::ExportCsv:
    case TCommandLine::ImportCsv:
    case TCommandLine::Backups:
    case TCommandLine::Restore:
        return RunDataCommand(commandLine);
    case TCommandLine::ImportParadox:
        return -1; // needs the application object: run by main
    case TCommandLine::Error:
        Print(stderr,
              QStringLiteral("zorel: %1\nОпитайте „zorel --help“.\n").arg(commandLine.ErrorText));
        return 2;
    }
    return -1;
}

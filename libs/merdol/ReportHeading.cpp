#include "libs/merdol/ReportHeading.h"

#include <pwd.h>
#include <unistd.h>
#include <vector>

QString TReportHeading::TitleLine() const {
    if (!Title.isEmpty())
        return Title;
    return TopText.isEmpty() ? QStringLiteral("Справка") : TopText;
}

QStringList TReportHeading::Lines() const {
    QStringList lines;
    if (!Title.isEmpty() && !TopText.isEmpty())
        lines << TopText;
    lines << QStringLiteral("Филтър: %1").arg(Filter.isEmpty() ? QStringLiteral("всички") : Filter);
    lines << QStringLiteral("Редове: %1").arg(Rows.isEmpty() ? QStringLiteral("всички") : Rows);
    QString made = QStringLiteral("Изготвена на %1")
                       .arg(Made.toString(QStringLiteral("dd.MM.yyyy 'г.' HH:mm 'ч.'")));
    if (!Operator.isEmpty())
        made += QStringLiteral(" от %1").arg(Operator);
    lines << made;
    return lines;
}

QString OperatorLogin() {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    const QString user = qEnvironmentVariable("USER");
    return user.isEmpty() ? qEnvironmentVariable("LOGNAME") : user;
}

#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

namespace nopalia::test {

// Switches the process's local time zone through TZ for one scope.
class LocalZone
{
public:
    explicit LocalZone(const char* zone)
        : m_old(qgetenv("TZ")), m_had(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~LocalZone()
    {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }
    LocalZone(const LocalZone&) = delete;
    LocalZone& operator=(const LocalZone&) = delete;

private:
    QByteArray m_old;
    bool m_had;
};

} // namespace nopalia::test

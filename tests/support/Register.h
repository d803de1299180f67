#pragma once

#include "data/Connection.h"
#include "data/Workstation.h"

#include <QTemporaryDir>

#include <memory>

namespace nopalia::test {

// A register signed in as `user` over a connection of its own, as the logic
// operations receive it (rights are read from that database). User 1 is the
// administrator a new database starts with, who holds every right.
class Register
{
public:
    explicit Register(std::unique_ptr<data::Connection> connection, int user = 1)
        : m_ws(m_folder.path() + u'/')
    {
        m_ws.setCnn(std::move(connection));
        m_ws.setIdUsuario(user);
    }
    Register(const Register&) = delete;
    Register& operator=(const Register&) = delete;

    data::Workstation& ws() { return m_ws; }
    operator data::Workstation&() { return m_ws; }
    data::Connection& db() { return m_ws.cnn(); }

private:
    QTemporaryDir m_folder;
    data::Workstation m_ws;
};

} // namespace nopalia::test

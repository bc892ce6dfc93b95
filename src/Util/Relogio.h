#pragma once

#include <QDateTime>

// Every rule that reads the date or the time asks this clock, so that tests can
// stand at any moment.
class Relogio {
public:
    virtual ~Relogio() = default;
    virtual QDateTime Agora() const { return QDateTime::currentDateTime(); }
    QDate Hoje() const { return Agora().date(); }
    QTime Hora() const { return Agora().time(); }
};

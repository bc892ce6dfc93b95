#pragma once

#include <QObject>

// The user session: operator, cash session, configuration and the sale in progress.
class TSessaoUsuario : public QObject {
    Q_OBJECT
public:
    TSessaoUsuario() = default;
};

#pragma once

#include <QObject>
#include <QString>

// The device-and-service data module.
class TFDataModule : public QObject {
    Q_OBJECT
public:
    TFDataModule() = default;

    QString SenhaADM;
};

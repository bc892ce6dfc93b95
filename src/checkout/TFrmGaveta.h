#pragma once

#include "Util/Tela.h"

#include <QStringList>

// "Configura Gaveta": the printer that drives the cash drawer, kept in the drawer
// group of "Balanca.ini". Saving does not change the program-wide drawer settings;
// "Abrir Gaveta" loads them from the file and kicks the drawer whatever "Usa Gaveta"
// says.
class TFrmGaveta : public Tela {
    Q_OBJECT
    Q_PROPERTY(QString ModeloGaveta MEMBER ModeloGaveta NOTIFY Alterada)
    Q_PROPERTY(QString Porta MEMBER Porta NOTIFY Alterada)
    Q_PROPERTY(QString Velocidade MEMBER Velocidade NOTIFY Alterada)
    Q_PROPERTY(bool UsaGaveta MEMBER UsaGaveta NOTIFY Alterada)
public:
    static constexpr const char* Caption = "Configura Gaveta";

    static const QStringList& Modelos();
    static const QStringList& Portas();

    explicit TFrmGaveta(QObject* pai = nullptr);

    // Reads the drawer group of the settings file into the fields.
    void FormCreate();
    void Salvar();
    void AbrirGaveta();
    bool TeclaPressionada(int tecla, Qt::KeyboardModifiers modificadores) override;

    QString ModeloGaveta;   // "&Modelo Gaveta"
    QString Porta = "COM1"; // "&Porta"
    QString Velocidade;
    bool UsaGaveta = false;
};

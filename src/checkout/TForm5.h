#pragma once

#include "Util/Tela.h"
#include "balanca/Balanca.h"

#include <QStringList>

// "Configura Balança": edits, tests and stores the scale setting. The settings are the
// list positions (model, parity, handshake, stop bits) and texts (port, baud rate, data
// bits) of the screen's fields; the screen has its own scale, active between "Ativar"
// and "Desativar" or the screen's closing.
class TForm5 : public Tela {
    Q_OBJECT
    Q_PROPERTY(int Modelo MEMBER Modelo NOTIFY Alterada)
    Q_PROPERTY(QString PortaSerial MEMBER PortaSerial NOTIFY Alterada)
    Q_PROPERTY(QString BaudRate MEMBER BaudRate NOTIFY Alterada)
    Q_PROPERTY(QString DataBits MEMBER DataBits NOTIFY Alterada)
    Q_PROPERTY(int Parity MEMBER Parity NOTIFY Alterada)
    Q_PROPERTY(int Handshaking MEMBER Handshaking NOTIFY Alterada)
    Q_PROPERTY(int StopBits MEMBER StopBits NOTIFY Alterada)
    Q_PROPERTY(QString UsaBalancaSerial MEMBER UsaBalancaSerial NOTIFY Alterada)
    Q_PROPERTY(QString TimeOut MEMBER TimeOut NOTIFY Alterada)
    Q_PROPERTY(bool MonitorarBalanca MEMBER MonitorarBalanca NOTIFY Alterada)
    Q_PROPERTY(QString UltimoPesoLido MEMBER UltimoPesoLido NOTIFY Alterada)
    Q_PROPERTY(QString UltimaResposta MEMBER UltimaResposta NOTIFY Alterada)
    Q_PROPERTY(QString Mensagem MEMBER Mensagem NOTIFY Alterada)
    Q_PROPERTY(bool Ativa READ Ativa NOTIFY Alterada)
public:
    static constexpr const char* Caption = "Configura Balança";

    static const QStringList& Portas();
    static const QStringList& BaudRates();
    static const QStringList& DataBitsLista();
    static const QStringList& Paridades();
    static const QStringList& Handshakes();
    static const QStringList& StopBitsLista();
    static const QStringList& Usos();

    // A scale's raw answer made readable: plain characters followed by a blank, any
    // other as "#" + its decimal code + a blank ("A\r" gives "A #13 ").
    static QString RespostaLegivel(const QString& resposta);

    explicit TForm5(QObject* pai = nullptr);

    // Loads the stored setting into the fields.
    void FormCreate();
    void Ativar();
    void Desativar();
    void LerPeso();
    void SalvaConfiguracoes();
    // "Sair": closes the screen; closing deactivates the scale.
    void Sair();
    void FormClose();

    // The weight event of the screen's scale.
    void ACBrBAL1LePeso(double peso, const QString& resposta);

    // "Ativar" enabled (and the settings panel) while the scale is off; "Desativar" and
    // "Ler Peso" while it is on.
    bool Ativa() const { return ACBrBAL1.Ativo(); }

    int Modelo = 0; // "Balanca": index in the scale model list
    QString PortaSerial = "COM1";
    QString BaudRate = "9600";
    QString DataBits = "8";
    int Parity = 0;
    int Handshaking = 0;
    int StopBits = 0;
    QString UsaBalancaSerial = "NAO";
    QString TimeOut = "2000";
    bool MonitorarBalanca = false;
    QString UltimoPesoLido;
    QString UltimaResposta;
    QString Mensagem;

    ::Balanca ACBrBAL1;
};

/*
 * Scale settings screen. It loads serial settings from NFCE_CONFIGURACAO_BALANCA into its fields,
 * activates ACBrBAL1 with them, reads a weight and shows the result with the raw reply, and saves
 * the settings to both an ini file and the table. The static lists feed the choices: Modelo,
 * Handshaking, Parity and StopBits hold indexes into them, while DataBits and BaudRate hold text.
 * Errors from activating, reading and saving become a message instead of propagating.
 */
#include "checkout/TForm5.h"

#include "Util/Biblioteca.h"
#include "app/Contexto.h"
#include "config/ArquivoBalanca.h"
#include "config/TFDataModuleConexao.h"
#include "persistence/Transacao.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// The stored TIMEOUT: the checkout always waits this long, whatever the screen's
// "TimeOut" field holds (that one is for "Ler Peso" only).
constexpr int TimeOutGravado = 1200;

// A failed statement throws with the driver's error text, so the rest of that step is skipped.
void Executa(QSqlQuery& consulta) {
    if (!consulta.exec())
        throw std::runtime_error(consulta.lastError().text().toStdString());
}

// Parses the trimmed text, so "9600 " gives 9600, while "96a" throws "Baud rate inválido: ..."
// naming the field.
int Inteiro(const QString& texto, const QString& campo) {
    bool ok = false;
    const int valor = texto.trimmed().toInt(&ok);
    if (!ok)
        throw std::runtime_error(QString("%1 inválido: \"%2\"").arg(campo, texto).toStdString());
    return valor;
}

// Printable ASCII from space to '~' except the double quote, the single quote and the backquote.
bool Legivel(QChar c) {
    const ushort u = c.unicode();
    return u == ' ' || u == '!' || (u >= '#' && u <= '&') || (u >= '(' && u <= '_') || (u >= 'a' && u <= '~');
}

} // namespace

const QStringList& TForm5::Portas() {
    static const QStringList portas = {"COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8"};
    return portas;
}

const QStringList& TForm5::BaudRates() {
    static const QStringList bauds = {"110",  "300",   "600",   "1200",  "2400",  "4800",
                                      "9600", "14400", "19200", "38400", "56000", "57600"};
    return bauds;
}

const QStringList& TForm5::DataBitsLista() {
    static const QStringList bits = {"5", "6", "7", "8"};
    return bits;
}

const QStringList& TForm5::Paridades() {
    static const QStringList paridades = {"none", "odd", "even", "mark", "space"};
    return paridades;
}

const QStringList& TForm5::Handshakes() {
    static const QStringList handshakes = {"Nenhum", "XON/XOFF", "RTS/CTS", "DTR/DSR"};
    return handshakes;
}

const QStringList& TForm5::StopBitsLista() {
    static const QStringList stops = {"s1", "s1,5", "s2"};
    return stops;
}

const QStringList& TForm5::Usos() {
    static const QStringList usos = {"SIM", "NAO"};
    return usos;
}

// Each legible character is followed by a space, and any other character is written as '#' and its
// code, e.g. "A\r" becomes "A #13 ".
QString TForm5::RespostaLegivel(const QString& resposta) {
    QString texto;
    for (QChar c : resposta)
        texto += Legivel(c) ? QString(c) + ' ' : QString("#%1 ").arg(c.unicode());
    return texto;
}

// A weight read goes to ACBrBAL1LePeso, and a disconnection puts its reason into Mensagem.
TForm5::TForm5(QObject* pai) : Tela(pai) {
    connect(&ACBrBAL1, qOverload<double, const QString&>(&::Balanca::LePeso), this, &TForm5::ACBrBAL1LePeso);
    connect(&ACBrBAL1, &::Balanca::Desconectada, this, [this](const QString& motivo) {
        Mensagem = motivo;
        emit Alterada();
    });
}

// With no row, the current values stay. Index fields take the stored integer only when it falls
// within the list, and text fields only when the list contains it. For example, PARITY 7 keeps
// Parity and BAUD_RATE "1000" keeps BaudRate. USA becomes "SIM" or "NAO".
void TForm5::FormCreate() {
    QSqlQuery consulta(FDataModuleConexao().Conexao());
    consulta.prepare("SELECT * FROM NFCE_CONFIGURACAO_BALANCA");
    Executa(consulta);
    if (!consulta.next())
        return;
    const auto indice = [](const QVariant& valor, const QStringList& lista, int atual) {
        const int i = valor.toInt();
        return i >= 0 && i < lista.size() ? i : atual;
    };
    const auto texto = [](const QVariant& valor, const QStringList& lista, const QString& atual) {
        return lista.contains(valor.toString()) ? valor.toString() : atual;
    };
    Modelo = indice(consulta.value("MODELO"), NomesModelosBalanca(), Modelo);
    Handshaking = indice(consulta.value("HAND_SHAKE"), Handshakes(), Handshaking);
    Parity = indice(consulta.value("PARITY"), Paridades(), Parity);
    StopBits = indice(consulta.value("STOP_BITS"), StopBitsLista(), StopBits);
    DataBits = texto(consulta.value("DATA_BITS"), DataBitsLista(), DataBits);
    BaudRate = texto(consulta.value("BAUD_RATE"), BaudRates(), BaudRate);
    PortaSerial = consulta.value("PORTA").toString().trimmed();
    UsaBalancaSerial = consulta.value("USA").toString().trimmed() == "SIM" ? "SIM" : "NAO";
    emit Alterada();
}

// Deactivates first so the new settings open a fresh connection. Unparsable baud or data bits stop
// before Ativar and show a message.
void TForm5::Ativar() {
    try {
        if (ACBrBAL1.Ativo())
            ACBrBAL1.Desativar();
        ACBrBAL1.setModelo(ModeloDoIndice(Modelo));
        ACBrBAL1.setSerial(ConfiguracaoSerial{.porta = PortaSerial.trimmed(),
                                              .baud = Inteiro(BaudRate, "Baud rate"),
                                              .dataBits = Inteiro(DataBits, "Data Bits"),
                                              .parity = Parity,
                                              .stopBits = StopBits,
                                              .handShake = Handshaking});
        ACBrBAL1.Ativar();
    } catch (const std::exception& erro) {
        Mensagem = QString::fromUtf8(erro.what());
    }
    emit Alterada();
}

void TForm5::Desativar() {
    ACBrBAL1.Desativar();
    emit Alterada();
}

// The weight does not come back from this call; it arrives through the LePeso signal.
void TForm5::LerPeso() {
    try {
        ACBrBAL1.LePeso(::Balanca::TimeOutDoTexto(TimeOut));
    } catch (const std::exception& erro) {
        Mensagem = QString::fromUtf8(erro.what());
        emit Alterada();
    }
}

// A positive weight means success. Otherwise the value is compared with the StatusPeso codes, and
// an unmatched non-positive value keeps the previous message.
void TForm5::ACBrBAL1LePeso(double peso, const QString& resposta) {
    UltimoPesoLido = FormatFloat("##0.000", peso);
    UltimaResposta = RespostaLegivel(resposta);
    if (peso > 0)
        Mensagem = "Leitura OK !";
    else if (peso == StatusPeso::Sobrepeso)
        Mensagem = "Sobrepeso !";
    else if (peso == StatusPeso::Negativo)
        Mensagem = "Peso Negativo !";
    else if (peso == StatusPeso::Instavel)
        Mensagem = "Peso Instavel ! \r\nTente Nova Leitura";
    else if (peso == StatusPeso::SemLeitura)
        Mensagem = "TimeOut !\r\nColoque o produto sobre a Balança!";
    emit Alterada();
}

// Both numbers are parsed before anything is written, so bad text writes neither the ini file nor
// the table. The ini file is written before the transaction starts, so a database failure leaves
// it already changed.
void TForm5::SalvaConfiguracoes() {
    try {
        const int dataBits = Inteiro(DataBits, "Data Bits");
        const int baud = Inteiro(BaudRate, "Baud rate");
        ArquivoBalanca::GravaBalanca(ArquivoBalanca::Caminho(),
                                     ConfiguracaoBalancaIni{.Modelo = Modelo,
                                                            .Porta = PortaSerial,
                                                            .Baudrate = BaudRate,
                                                            .Databits = DataBits,
                                                            .Parity = Parity,
                                                            .Stop = StopBits,
                                                            .Hands = Handshaking,
                                                            .Usa = UsaBalancaSerial});
        QSqlDatabase banco = FDataModuleConexao().Conexao();
        Transacao transacao(banco);
        QSqlQuery exclui(banco);
        exclui.prepare("DELETE FROM NFCE_CONFIGURACAO_BALANCA");
        Executa(exclui);
        QSqlQuery insere(banco);
        insere.prepare("INSERT INTO NFCE_CONFIGURACAO_BALANCA (ID,ID_NFCE_CONFIGURACAO,MODELO,IDENTIFICADOR,"
                       "HAND_SHAKE,PARITY,STOP_BITS,DATA_BITS,BAUD_RATE,PORTA,TIMEOUT,TIPO_CONFIGURACAO,USA) "
                       "VALUES (:p1,:p2,:p3,:p4,:p5,:p6,:p7,:p8,:p9,:p10,:p11,:p12,:p13)");
        // The table holds one row with ID 1, replaced inside one transaction. IDENTIFICADOR and
        // TIPO_CONFIGURACAO are bound as typed nulls.
        const QVariantList valores = {1,
                                      1,
                                      Modelo,
                                      QVariant(QMetaType::fromType<QString>()),
                                      Handshaking,
                                      Parity,
                                      StopBits,
                                      dataBits,
                                      baud,
                                      PortaSerial,
                                      TimeOutGravado,
                                      QVariant(QMetaType::fromType<QString>()),
                                      UsaBalancaSerial};
        // Binds :p1 to :p13 in list order, so the list must follow the column order of the INSERT.
        for (int i = 0; i < valores.size(); ++i)
            insere.bindValue(QString(":p%1").arg(i + 1), valores[i]);
        Executa(insere);
        transacao.Confirma();
    } catch (const std::exception& erro) {
        MensagemAviso(QString::fromUtf8(erro.what()), "Aviso do sistema...");
        return;
    }
    MensagemAviso("Configurações Salvas com Sucesso...", "Aviso do Sistema");
}

// FormClose deactivates the scale before the dialog closes.
void TForm5::Sair() {
    FormClose();
    Fecha(mrOk);
}

void TForm5::FormClose() {
    ACBrBAL1.Desativar();
    emit Alterada();
}

#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <libxml/tree.h>

// A SAT emulator for the demo and the tests. Its state lives in a folder: the one
// named by SATEMULADOR_PASTA, else "satemulador" beside the library. It signs with
// a test key generated in that folder on first use; nothing it issues is valid for tax.
namespace Emulador {

QString Pasta();
// The emulator's clock: SATEMULADOR_DATAHORA (AAAAMMDDHHMMSS) when set, else the system clock.
QDateTime Agora();

// Fixed facts of the device, read from "satemulador.ini" in the folder when present.
struct Configuracao {
    int nserieSAT = 900000001;
    int tpAmb = 2;
    QString versaoSB = QStringLiteral("010000");
    QString VER_SB = QStringLiteral("01.00.00");
    qint64 limiteCentavos = 1000000; // vCFe above this: rejection 1409
    QString codigoEmergencia = QStringLiteral("12345678");
    // Emitter master data, as the SEFAZ parametrisation would hand it to the device.
    QString xNome = QStringLiteral("EMPRESA DE DEMONSTRACAO LTDA");
    QString xFant = QStringLiteral("DEMONSTRACAO");
    QString xLgr = QStringLiteral("RUA DAS FLORES"), nro = QStringLiteral("100"), xCpl,
            xBairro = QStringLiteral("CENTRO");
    QString xMun = QStringLiteral("SAO PAULO"), CEP = QStringLiteral("01001000");
    int cRegTrib = 3;
};
Configuracao LeConfiguracao();

// What the device remembers between calls.
struct Estado {
    bool ativado = false;
    QString CNPJ; // taxpayer
    int cUF = 35;
    QString codigoHash, codigoSal; // the activation code is kept only as a salted hash
    bool associado = false;
    QString CNPJSoftwareHouse, signAC;
    int estadoOperacao = 0;
    int ultimoNCFe = 0;
    QString ultimaChave;    // last sale, 44 digits
    QString ultimaVendaXml; // Base64 of the last authorised sale
    bool ultimaVendaCancelada = false;
    QString ultimoDocumentoChave; // last sale or cancellation
    QDateTime ultimoDocumentoDataHora;
    QList<int> sessoes; // the last 100
    int ultimaSessao = 0;
    QString ultimaResposta;       // answer of the last session
    QString ultimaRespostaFiscal; // answer of the last sale or cancellation
    QString tipoLan = QStringLiteral("DHCP");
    QString certificadoPem; // set at activation
    QStringList logs;

    static Estado Carrega();
    bool Salva() const; // false when the folder cannot be written
    void Registra(const QString& origem, const QString& tipo, const QString& texto);
    void DefineCodigo(const QString& codigo);
    bool CodigoConfere(const QString& codigo) const;
};

// ---------------------------------------------------------------- signing (test key)
QByteArray ChavePrivadaPem(); // created on first use
QString CertificadoTeste(const Configuracao& config, const QString& CNPJ, const QDateTime& agora);
QByteArray PedidoCertificado(const Configuracao& config, const QString& CNPJ); // CSR, PEM
bool CertificadoDaChave(const QByteArray& certificadoPem);
QString AssinaBase64(const QByteArray& dados); // RSA-SHA256
QString CertificadoBase64(const QString& certificadoPem);
QPair<QDate, QDate> ValidadeCertificado(const QString& certificadoPem);
// Enveloped XMLDSig of the element with the given Id, appended to the root.
void AssinaXml(xmlDoc* doc, xmlNode* elemento, const QString& id, const QString& certificadoPem);

// ---------------------------------------------------------------- documents
// A rejection of the data entry: the CCCC code and its text.
struct Rejeicao {
    int codigo; // CCCC
    QString mensagem;
    int erroFuncao = 10; // last three digits of EEEEE: 010 validation, 004 AC association
};

struct Documento {
    QByteArray xml;
    QString chave; // 44 digits
    qint64 vCFeCentavos = 0;
    QString documentoDest;
    QString assinaturaQRCODE;
};

// Validates and computes a sale; throws Rejeicao. `nCFe` 0 for end-to-end tests.
Documento EmiteVenda(const QByteArray& dadosVenda, const Estado& estado, const Configuracao& config, int nCFe,
                     const QDateTime& agora);
// The cancellation of the estado's last sale; throws Rejeicao.
Documento EmiteCancelamento(const QString& chave, const QByteArray& dadosCancelamento, const Estado& estado,
                            const Configuracao& config, int nCFe, const QDateTime& agora);

QString Centavos(qint64 valor); // "12.34"

} // namespace Emulador

#pragma once

#include "config/BancoFirebird.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>

// The connection data module: the four database connections, where they point,
// and the loaders of the program-wide settings that come from the databases.
class TFDataModuleConexao : public QObject {
    Q_OBJECT
public:
    static constexpr const char* NomeConexao = "Conexao";
    static constexpr const char* NomeConexaoBalcao = "ConexaoBalcao";
    static constexpr const char* NomeConLOG = "ConLOG";
    static constexpr const char* NomeConXML = "ConXML";

    TFDataModuleConexao();
    ~TFDataModuleConexao() override;

    QSqlDatabase Conexao() const;
    QSqlDatabase ConexaoBalcao() const;
    QSqlDatabase ConLOG() const;
    QSqlDatabase ConXML() const;

    // Open the local and the back-office database from their connection files;
    // throw ErroBanco with a clear text when the database cannot be opened.
    void Conectar(const QString& banco);
    void ConectarBalcao(const QString& banco);
    void Desconectar();
    // Where the back office is, from its connection file: ServidorBalcao (also
    // ServidorBD) and the folder of its database. ConectarBalcao calls it after opening.
    void LeServidorBalcao();
    // The drawer group of "Balanca.ini" into ModeloGaveta, PortaGaveta, VelocidadeGaveta
    // and UsaGaveta of ParametrosSistema. Conectar calls it.
    void LeGaveta();

    // Assign (not open) ConLOG and ConXML: "LOG.FDB" and "XML.FDB" in the folder of
    // the back-office database, on the same server.
    void ConectaBcoLOG();
    void ConectaBcoXML();
    QString LocalBancoLOG() const;
    QString LocalBancoXML() const;

    // Start-up settings from the first row of NFCE_CONFIGURACAO, and the TEF exchange
    // folders; nothing when the table has no row.
    void CarregaParametrosIniciais();
    // IDs of the payment types flagged DAV='S', joined by ",".
    void CarregaTiposPagamentoDAV();
    // System settings from TBPARAMETROS; an empty table changes nothing.
    void ConfiguracoesdoSistema();
    // Permission flags of the operator from TBPERMISSOES (the last row wins; none keeps them).
    void Permissoes(const QString& codigoOperador);

    // Whether a downloaded program update is newer than the installed one: the installed date
    // is the first "|" field of the first line of the file "Atualiza.dll" (created with
    // "01/01/1839" when missing), the available one the second field of the first line of
    // "Relacao.txt" in the update folder; both "dd/mm/yyyy". The places are settings of
    // "Atualizacao.ini" [Atualizacao]: ArquivoVersao ("Atualiza.dll") and PastaAtualizacao
    // ("Atualizacao"), relative to the installation folder. A date that cannot be read
    // gives false.
    bool VerificaAtualizacao();

    // Removes the retired contingency issuer when its main program is gone.
    void BaixaEmissorCOntingencia();

    // The database password: "Conexao.ini", section "BancoDados", key "Senha",
    // stored encrypted; "plumbfern" when absent.
    QString SenhaBanco() const;
    static constexpr const char* SenhaPadrao = "plumbfern";

    QString getBanco() const { return Banco; }
    QSqlDatabase getConexao() const { return Conexao(); }

    QString Banco;
    QString BancoBalcao;
    QString ServidorBD;       // server of the LOG and XML databases ("name" or "name/port"; empty: embedded)
    QString ServidorBalcao;   // server of the back-office database
    QString PastaDadosBalcao; // folder of the back-office database on its server, ending with "/"
    QString VersaoXSD = "XSD402";
    int DecimaisQtde = 3;
    bool ObrigaGarcom = false;
    bool AdicionaisEmColuna = false;
    bool ValidarXMLSAT = false;

private:
    void ConfiguraConexaoLocal();
    void ConfiguraConexaoBalcao();

    LocalBanco m_local;
    LocalBanco m_balcao;
};

// Opens an assigned connection or throws ErroBanco with a text that names the database.
void AbreConexao(QSqlDatabase& banco);

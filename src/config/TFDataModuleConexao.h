#pragma once

#include <QObject>
#include <QSqlDatabase>
#include <QString>

// The connection data module: the four database connections and the
// program-wide settings read with them.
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
    // throw ErroBanco with the driver's text when the database cannot be opened.
    void Conectar(const QString& banco);
    void ConectarBalcao(const QString& banco);
    void Desconectar();

    // Assign (not open) ConLOG and ConXML: "LOG.FDB" and "XML.FDB" beside the
    // back-office database, on the same server.
    void ConectaBcoLOG();
    void ConectaBcoXML();
    // Where those databases are.
    QString LocalBancoLOG() const;
    QString LocalBancoXML() const;

    // The database password, an installation setting.
    QString SenhaBanco() const;

    QString getBanco() const { return Banco; }
    QSqlDatabase getConexao() const { return Conexao(); }

    QString Banco;
    QString BancoBalcao;
    QString ServidorBD;
    QString ServidorBalcao;
    QString PastaDadosBalcao; // folder of the back-office database on its server, ending with "/"
    QString VersaoXSD = "XSD402";
    int DecimaisQtde = 3;
    bool ObrigaGarcom = false;
    bool AdicionaisEmColuna = false;
    bool ValidarXMLSAT = false;
};

#pragma once

#include "config/BancoFirebird.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QThread>
#include <functional>
#include <memory>
#include <optional>

class TransacaoFirebird;

// What a run needs from the program, read on the user-interface thread before it starts:
// where the databases are, the database password and the settings of "PARAM.ini".
struct ConfiguracaoIntegrador {
    QString pasta; // PastaPrograma, ending with "/"
    LocalBanco local;
    LocalBanco balcao;
    LocalBanco xml; // "XML.FDB" beside the back-office database, on its server
    QString senha;
    QString colunaCaixa;        // "PARAM.ini" [CAIXA] CAIXA
    QString numeroEcf;          // "PARAM.ini" [DADOS] NUMEROECF
    bool contasReceber = false; // [CONFIGURA] CRECEBER "1"
    bool lancaCaixa = false;    // [CONFIGURA] LANCACAIXA "1"
    bool empresaIntegrada = false;
    QString computador;
    int paginasPorLote = 10; // product pages of TamanhoPagina per local transaction

    static ConfiguracaoIntegrador DoPrograma(bool empresaIntegrada);
};

// The integration thread: one run sends the checkout's finished sales, withdrawals,
// supplies, receivables, cancellations and voided numbers to the back office and brings
// its products, customers, sellers, payment forms and company data, on connections of its
// own. Every record's back-office writes are one transaction and the local mark is set only
// after that commit, so a run cut anywhere repeats the unfinished records next time.
// Progress and the end reach the screen through queued signals.
class Integrador : public QThread {
    Q_OBJECT
public:
    static constexpr int TamanhoPagina = 500;
    static constexpr const char* EstadoOnline = "Online com Servidor...";

    explicit Integrador(ConfiguracaoIntegrador configuracao, QObject* pai = nullptr);
    ~Integrador() override;

    // The run, on the calling thread: connections, every step, the end.
    void Execute();

    // The steps, in run order, on the connections of Conecta.
    void IntegraVendas();
    void IntegraSangrias();
    void IntegraSuprimentos();
    void IntegraContasReceber();
    void IntegraProdutos();
    void IntegraClientes();
    void IntegraVendedores();
    void IntegraFormasPagamento();
    void IntegraCancelamentos();
    void IntegraInutilizacoes();
    void IntegraEmpresa();

    // A re-sent coupon's earlier items go back into stock and are deleted (inside the
    // caller's back-office transaction).
    void DevolveEstoqueVenda(TransacaoFirebird& transacao, int numeroCupom, const QString& serie);
    // Stores one XML in TBXML of the XML store (replacing the key's earlier row).
    void GravaXMLIntegrador(const QString& movimento, const QString& chave, const QString& tipo,
                            const QByteArray& xml, const QDate& data);
    // Marks the product changed for every other checkout of TBPDV.
    void MarcaProdutoOutrosCaixas(TransacaoFirebird& transacao, const QString& codigo);

    void Conecta();
    void Desconecta();
    QSqlDatabase Local() const { return m_local; }
    QSqlDatabase Balcao() const { return m_balcao; }

    QString ErroIntegracao;
    bool FalhouIntegracao = false;
    bool EmpresaIntegrada = false;

    // Called at the named points of a record's send or import ("venda:itens", ...), for
    // the tests that cut a run there.
    std::function<void(const QString& ponto)> PontoControle;

signals:
    void Progresso(const QString& texto);
    void Concluido(const QString& estado, bool falhou, bool empresaIntegrada);

protected:
    void run() override;

private:
    struct VendaEnvio;
    struct Comandos;
    void LeItensEPagamentos(QList<VendaEnvio>& vendas, int inicio, int fim);
    void EnviaVenda(const VendaEnvio& venda);
    Comandos& ComandosRetaguarda();
    QString ColunaVerificada(const QString& tabela);
    QStringList ColunasTabela(const QString& tabela);
    QString SerieNumero();
    void Ponto(const QString& nome);
    void Informa(const QString& texto);

    ConfiguracaoIntegrador m_cfg;
    QString m_sufixo;
    QSqlDatabase m_local;
    QSqlDatabase m_balcao;
    QSqlDatabase m_xml;
    bool m_xmlTentado = false;
    QElapsedTimer m_ultimoProgresso;
    QHash<QString, QStringList> m_colunas;
    std::optional<QStringList> m_outrosCaixas;
    // The back-office statements of the run, prepared once on m_balcao's attachment.
    std::unique_ptr<Comandos> m_comandos;
};

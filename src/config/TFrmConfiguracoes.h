#pragma once

#include "Util/Tela.h"

#include <QHash>
#include <QList>
#include <QSqlQueryModel>
#include <QString>
#include <QStringList>

// The settings screen of the checkout ("Configurações"): the row of NFCE_CONFIGURACAO,
// the sale number and series, the checkout name, the certificate file, the payment forms
// of automatic CF-e and "PARAM.ini". Controls bound to a column are read and written by
// column name through Valor/DefineValor, always in the text the column stores: lists
// matched by text hold the text, lists stored by position hold the position as decimal
// text, switches hold "SIM"/"NAO", secrets hold their clear value (protected on save).
//
// Single instance: Exibe opens the screen, or brings the open one back.
class TFrmConfiguracoes : public Tela {
    Q_OBJECT
    Q_PROPERTY(QString NumeroVenda READ NumeroVenda WRITE DefineNumeroVenda NOTIFY Alterada)
    Q_PROPERTY(QString SerieNFCe READ SerieNFCe WRITE DefineSerieNFCe NOTIFY Alterada)
    Q_PROPERTY(
        QString LancaContasReceber READ LancaContasReceber WRITE DefineLancaContasReceber NOTIFY Alterada)
    Q_PROPERTY(QString Logotipo READ Logotipo NOTIFY Alterada)
    Q_PROPERTY(QString DadosCertificado READ DadosCertificado NOTIFY Alterada)
    Q_PROPERTY(QString Script READ Script WRITE DefineScript NOTIFY Alterada)
public:
    static constexpr const char* Caption = "Configurações";

    // How a column's text is read into its control and written back.
    enum class Tipo {
        Texto,
        Segredo,  // protected at rest
        Lista,    // matched by text in its list; a text not in it leaves no choice
        Posicao,  // position in its list as decimal text; anything else counts as 0
        SimNao,   // a switch: on only with "SIM"
        Inteiro,  // a spin
        Regime,   // "1" Simples Nacional, anything else "3" Regime Normal
        Ambiente, // "2" Homologação, anything else "1" Produção
        Aplicacao // "SAT", "NFCE" or "MFE"; anything else selects none
    };
    struct Coluna {
        const char* nome;
        Tipo tipo;
    };
    // The columns the screen writes, in the order of its UPDATE.
    static const QList<Coluna>& Colunas();
    // The choices of a Lista or Posicao column, in stored order.
    static QStringList Lista(const QString& coluna);
    // Texts of the choices the person sees for REGIME, AMBIENTE and APLICACAO.
    static const QStringList& Regimes();    // "Simples Nacional", "Regime Normal"
    static const QStringList& Ambientes();  // "Homologação", "Produção"
    static const QStringList& Aplicacoes(); // "SAT", "NFCE", "MFE"

    struct FormaPagamentoDav {
        int id = 0;
        QString descricao;
        bool marcada = false;
    };

    explicit TFrmConfiguracoes(QObject* pai = nullptr);
    ~TFrmConfiguracoes() override;

    // The open screen, or null.
    static TFrmConfiguracoes* Instancia();
    // Opens the screen modally, or brings the open one to the front.
    static void Exibe();

    // Reads every store into the controls.
    void FormShow();

    // The choices of a choice control (lists, REGIME, AMBIENTE), the position of the
    // column's value among them (-1 for none) and choosing by position.
    static QStringList Escolhas(const QString& coluna);
    int Indice(const QString& coluna) const;
    void Escolhe(const QString& coluna, int indice);

    QString Valor(const QString& coluna) const;
    // Stores the control's value in the column's form; a library choice this system lacks
    // is kept and the person is told. Switching the printing mode re-fills the printer list
    // and keeps the printer only when the new list has it.
    void DefineValor(const QString& coluna, const QString& valor);

    QString NumeroVenda() const { return m_numeroVenda; }
    void DefineNumeroVenda(const QString& v);
    QString SerieNFCe() const { return m_serieNFCe; }
    void DefineSerieNFCe(const QString& v);
    QString LancaContasReceber() const { return m_lancaContasReceber; }
    void DefineLancaContasReceber(const QString& v);
    QString Logotipo() const { return m_logotipo; }
    QString DadosCertificado() const { return m_dadosCertificado; }
    QString Script() const { return m_script; }
    void DefineScript(const QString& v);

    // The printer list of the printing mode: device ports and raw print queues with ESC/POS,
    // the print queues after an empty entry otherwise; a stored network name is kept.
    QStringList Impressoras() const { return m_impressoras; }
    bool GrupoEscPosHabilitado() const;
    bool Impressora58mmHabilitada() const;
    bool SSLTypeHabilitado() const;

    // The tab "Config. DAV para CF-e Automático".
    void CarregaFormasDav();
    const QList<FormaPagamentoDav>& FormasDav() const { return m_formasDav; }
    void MarcaFormaDav(int indice, bool marcada);

    // "Salvar Configurações", then the fiscal configuration is applied again (ConfiguraSAT).
    // Bad input (a sale number that is not a whole number) is told and nothing is written;
    // the database stores change together or not at all.
    void SalvarConfiguracoes();

    // "Configura Gaveta" and "Configura Balança": their settings screens, modally.
    void ConfiguraGaveta();
    void ConfiguraBalanca();
    void InsereLogotipo();
    void RemoveLogotipo();
    void TesteImpressao();
    // "Ativar SAT", "Associar Assinatura" and "Obter": the device as the saved configuration
    // sets it up, with the CNPJs and signature of the SAT tab; "Obter" fills "SERIE".
    void AtivarSAT();
    void AssociarAssinatura();
    void ObterNumeroSerie();
    // "Obter dados do certificado digital A1 e testar Status de Serviço": the configuration
    // applied, the certificate's serial into "Número de Série", the NFC-e status service asked.
    void TestarStatusServico();
    // "Verificar Todas NFC-e(s) Pend.": the unused NFC-e numbers issued since 2021 are voided
    // (general mode). Only for an NFC-e checkout.
    void InutilizaNumeracao();
    // The certificate file button and the certificate store button.
    void EscolheArquivoCertificado();
    void EscolheCertificadoRepositorio();
    QString PastaCertificados() const;

    // The SQL console, on the local database, after the day's administrator password.
    void ExecutaConsulta();
    void ExecutaScript();
    QSqlQueryModel& ResultadoConsulta() { return m_resultado; }

    bool TeclaPressionada(int tecla, Qt::KeyboardModifiers modificadores) override;

signals:
    // Exibe was called while the screen is open.
    void TrazerParaFrente();

private:
    void LeConfiguracao();
    void LeNumeroVenda();
    void PreencheImpressoras();
    void AtualizaLogotipo(const QString& caminho);
    QString Normaliza(const Coluna& coluna, const QString& texto) const;
    QString TextoGravado(const Coluna& coluna) const;
    void GravaConfiguracao();
    void GravaCertificado();
    void GravaFormasDav();
    void GravaParamIni() const;
    bool LiberaConsole();
    void AplicaImpressora();
    void MostraDadosCertificado(const QString& arquivo);
    void AvisaBibliotecaIndisponivel(const QString& coluna, const QString& valor);

    QHash<QString, QString> m_valores;
    QHash<QString, QString> m_guardados; // secrets as stored, kept when they cannot be opened here
    QString m_numeroVenda;
    QString m_serieNFCe;
    QString m_lancaContasReceber = "NAO";
    QString m_logotipo;
    QString m_dadosCertificado;
    QString m_script;
    QStringList m_impressoras;
    QList<FormaPagamentoDav> m_formasDav;
    bool m_formasDavCarregadas = false;
    bool m_consoleLiberado = false;
    QSqlQueryModel m_resultado;
};

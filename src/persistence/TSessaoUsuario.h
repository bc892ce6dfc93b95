#pragma once

#include "persistence/TController.h"
#include "persistence/vo/TNfceConfiguracaoVO.h"
#include "persistence/vo/TNfceMovimentoVO.h"
#include "persistence/vo/TNfceOperadorVO.h"
#include "persistence/vo/TNfceTipoPagamentoVO.h"
#include "persistence/vo/TNfeCabecalhoVO.h"

#include <QNetworkAccessManager>
#include <QObject>

enum TStatusCaixa { scAberto, scVendaEmAndamento, scFechado, scImportandoOrcamento, scRecuperandoVenda };
enum TSimNao { snNao, snSim };

// The user session: the logged-in operator, the open cash session, the checkout
// configuration, the payment types and the sale in progress. One per program,
// reached through GetSessao().
class TSessaoUsuario : public QObject {
    Q_OBJECT
public:
    // Reads the application server settings from "Conexao.ini" in PastaPrograma.
    TSessaoUsuario();
    ~TSessaoUsuario() override;

    static TSessaoUsuario& Instance();

    // [ServidorApp] of "Conexao.ini".
    QString Servidor = "localhost";
    int Porta = 8080;
    int Camadas = 3; // 2: controllers in this process; 3: HTTP application server
    QString Url() const;
    QString IdSessao;

    std::unique_ptr<TNfceOperadorVO> Usuario;
    std::unique_ptr<TNfceMovimentoVO> Movimento;
    std::unique_ptr<TNfceConfiguracaoVO> Configuracao;
    ListaVO<TNfceTipoPagamentoVO> ListaTipoPagamento;
    std::unique_ptr<TNfeCabecalhoVO> VendaAtual;
    TStatusCaixa StatusCaixa = scFechado;
    TSimNao MenuAberto = snNao;

    // The operator's identity and function-key rights ("SIM" when granted), copied at login.
    int IdOperador = 0;
    QString LoginOperador;
    QString F8;
    QString F9;
    QString F10;
    QString MFF8;

    bool Autenticado() const { return Usuario != nullptr; }
    // Looks the operator up and checks the password; errors show "Erro de Login" and give false.
    bool AutenticaUsuario(const QString& login, const QString& senha);
    // Open cash session, configuration row 1 and the payment types.
    void PopulaObjetosPrincipais();
    void LiberaVendaAtual() { VendaAtual.reset(); }

    QNetworkAccessManager& Http();
    EstadoDespacho Despacho;

private:
    std::unique_ptr<QNetworkAccessManager> m_http;
};

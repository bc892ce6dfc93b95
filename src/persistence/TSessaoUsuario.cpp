/*
 * Reads the application-server settings when the session is built, logs an operator in through the
 * operator controller, and loads the open cash session, the configuration and the payment types
 * through TController. The HTTP manager is created on first use only. AutenticaUsuario sets a new
 * session id before the lookup, and it fills Usuario and the operator fields only when an operator
 * comes back. PopulaObjetosPrincipais replaces Movimento, Configuracao and the payment-type list
 * each time it is called.
 */
#include "persistence/TSessaoUsuario.h"

#include "Util/Interacao.h"
#include "app/Contexto.h"
#include "config/ArquivoIni.h"

#include <QCryptographicHash>
#include <QUuid>

TSessaoUsuario::TSessaoUsuario() {
    // Each read passes the member's initial value as the default, so a missing key keeps
    // localhost, 8080 or 3.
    const ArquivoIni ini(PastaPrograma() + "Conexao.ini");
    Servidor = ini.LeTexto("ServidorApp", "Servidor", Servidor);
    Porta = ini.LeInteiro("ServidorApp", "Porta", Porta);
    Camadas = ini.LeInteiro("ServidorApp", "Camadas", Camadas);
}

TSessaoUsuario::~TSessaoUsuario() = default;

TSessaoUsuario& TSessaoUsuario::Instance() {
    return GetSessao();
}

QString TSessaoUsuario::Url() const {
    return "http://" + Servidor + ":" + QString::number(Porta) + "/datasnap/restVorn/TController/ObjetoJson/";
}

QNetworkAccessManager& TSessaoUsuario::Http() {
    // The manager is built on the first call and then reused for every later request of the
    // session.
    if (!m_http)
        m_http = std::make_unique<QNetworkAccessManager>();
    return *m_http;
}

bool TSessaoUsuario::AutenticaUsuario(const QString& login, const QString& senha) {
    // The session id is the hex MD5 of a new upper-cased UUID string. It changes on every login
    // attempt, including attempts that fail.
    IdSessao = QString::fromLatin1(
        QCryptographicHash::hash(QUuid::createUuid().toString().toUpper().toUtf8(), QCryptographicHash::Md5)
            .toHex());
    try {
        std::unique_ptr<TNfceOperadorVO> operador = TController::BuscarObjeto<TNfceOperadorVO>(
            "NfceOperadorController.TNfceOperadorController", "Usuario", "GET", {login, senha});
        // A null result covers an unknown login or password, an object of another class (the
        // template cast gives null), and a controller error already shown by TController.
        if (!operador)
            return false;
        IdOperador = operador->Id;
        LoginOperador = operador->Login;
        F8 = operador->F8;
        F9 = operador->F9;
        F10 = operador->F10;
        MFF8 = operador->Mff8;
        // Usuario is set last, so Autenticado() turns true only after the copied operator fields
        // are filled.
        Usuario = std::move(operador);
        return true;
    } catch (const std::exception& erro) {
        JanelaPergunta janela;
        janela.titulo = "Erro de Login";
        janela.mensagem = QString::fromUtf8(erro.what());
        janela.textoOk = "&Ok";
        janela.cancelarVisivel = false;
        GetInteracao().ExibePergunta(janela);
        return false;
    }
}

void TSessaoUsuario::PopulaObjetosPrincipais() {
    Movimento = TController::BuscarObjeto<TNfceMovimentoVO>(
        "NfceMovimentoController.TNfceMovimentoController", "ConsultaObjeto", "GET",
        {"STATUS_MOVIMENTO=" + QString("'A'") + " or STATUS_MOVIMENTO=" + QString("'T'")});
    Configuracao = TController::BuscarObjeto<TNfceConfiguracaoVO>(
        "NfceConfiguracaoController.TNfceConfiguracaoController", "ConsultaObjeto", "GET", {"ID=1"});
    ListaTipoPagamento.Limpa();
    ListaVO<TVO> tipos = TController::BuscarLista("NfceTipoPagamentoController.TNfceTipoPagamentoController",
                                                  "ConsultaLista", "GET", {"ID>0 ORDER BY DESCRICAO"});
    // The items are taken out of the list so each one can change owner. Items that fail the cast
    // stay in the extracted container and are freed with it.
    for (auto& tipo : tipos.Extrai())
        if (auto* tipado = dynamic_cast<TNfceTipoPagamentoVO*>(tipo.get())) {
            // The pointer is released only after the cast succeeds, so exactly one unique_ptr owns
            // each payment type.
            tipo.release();
            ListaTipoPagamento.Adiciona(std::unique_ptr<TNfceTipoPagamentoVO>(tipado));
        }
}

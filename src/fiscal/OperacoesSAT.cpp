/*
 * Runs the operator's SAT commands against the device held by the data module. Each public command
 * goes through Prepara, which configures the device when it is not yet initialized, and then
 * Executa, which makes the device call inside a try block and shows the answer's message, flagged
 * as an error when the answer is not a success. The function-menu commands first pass
 * AplicacaoSAT, so on a checkout that does not issue CF-e the device is never called.
 */
#include "fiscal/OperacoesSAT.h"

#include "Util/Biblioteca.h"
#include "app/Contexto.h"
#include "config/TFDataModule.h"
#include "fiscal/EmissorFiscal.h"

#include <functional>

namespace {

SAT& Sat() {
    return FDataModule().ACBrSAT1;
}

// The device as the configuration leaves it; a configuration failure was already shown.
bool Prepara() {
    EmissorFiscal& emissor = GetEmissorFiscal();
    // ConfiguraSAT runs only while the device is not initialized; when it fails, its own message
    // was already shown, so this returns without another one.
    if (!Sat().Inicializado() && !emissor.ConfiguraSAT())
        return false;
    // Checked again because a configuration that reports success may still leave the device
    // uninitialized, which gets the warning below.
    if (Sat().Inicializado())
        return true;
    MensagemAviso(QStringLiteral("O SAT não está inicializado. Verifique a configuração do equipamento."),
                  QStringLiteral("Aviso do sistema"), true);
    return false;
}

// Calls the device and shows its answer; failures to reach it are shown as errors.
bool Executa(const std::function<const RespostaSAT&()>& chamada, const QString& titulo) {
    if (!Prepara())
        return false;
    try {
        const RespostaSAT& resposta = chamada();
        // An empty mensagemRetorno falls back to the answer's Descricao, so the operator always
        // gets some text.
        const QString mensagem =
            resposta.mensagemRetorno.isEmpty() ? resposta.Descricao() : resposta.mensagemRetorno;
        MensagemAviso(mensagem, titulo, !resposta.Sucesso());
        return resposta.Sucesso();
    } catch (const std::exception& e) {
        MensagemAviso(QString::fromStdString(e.what()), titulo, true);
        return false;
    }
}

// The function menu's SAT entries work only where the checkout issues CF-e.
bool AplicacaoSAT() {
    EmissorFiscal& emissor = GetEmissorFiscal();
    // An empty APLICACAO means the fiscal configuration has not been loaded yet; ConfiguraSAT
    // loads it so that EhCFe below has something to test.
    if (emissor.Configuracao().APLICACAO.isEmpty())
        emissor.ConfiguraSAT();
    if (emissor.Configuracao().EhCFe())
        return true;
    MensagemAviso(QStringLiteral("Função Não Disponível para esta Aplicação..."),
                  QStringLiteral("Aviso do Sistema..."));
    return false;
}

} // namespace

namespace OperacoesSAT {

bool ConsultarSAT() {
    return AplicacaoSAT() && Executa([]() -> const RespostaSAT& { return Sat().ConsultarSAT(); },
                                     QStringLiteral("Informação do Sistema"));
}

bool BloquearSAT() {
    return AplicacaoSAT() && Executa([]() -> const RespostaSAT& { return Sat().BloquearSAT(); },
                                     QStringLiteral("Informação do Sistema"));
}

bool DesbloquearSAT() {
    return AplicacaoSAT() && Executa([]() -> const RespostaSAT& { return Sat().DesbloquearSAT(); },
                                     QStringLiteral("Informação do Sistema"));
}

bool AtivarSAT(const QString& cnpjCliente) {
    EmissorFiscal& emissor = GetEmissorFiscal();
    // AtivandoSAT is set only for the length of the call and cleared once Executa returns, whether
    // the device answered success or not.
    emissor.AtivandoSAT = true;
    const bool ativado = Executa([&]() -> const RespostaSAT& { return Sat().AtivarSAT(1, cnpjCliente, 35); },
                                 QStringLiteral("Aviso do sistema"));
    emissor.AtivandoSAT = false;
    return ativado;
}

bool AssociarAssinatura(const QString& cnpjSoftware, const QString& cnpjCliente, const QString& assinatura) {
    return Executa(
        [&]() -> const RespostaSAT& {
            // The two CNPJs are joined with no separator into a single argument.
            return Sat().AssociarAssinatura(cnpjSoftware + cnpjCliente, assinatura.trimmed());
        },
        QStringLiteral("Aviso do sistema"));
}

QString ObterNumeroSerie() {
    if (!Prepara())
        return {};
    try {
        const RespostaSAT& resposta = Sat().ConsultarStatusOperacional();
        // Only return code 10000 yields the serial, which is read from the device's Status after
        // the query rather than from the answer; any other code shows the answer's description and
        // returns empty.
        if (resposta.codigoDeRetorno == 10000)
            return Sat().Status.NSERIE;
        MensagemAviso(resposta.Descricao(), QStringLiteral("Aviso do sistema"), true);
    } catch (const std::exception& e) {
        MensagemAviso(QString::fromStdString(e.what()), QStringLiteral("Aviso do sistema"), true);
    }
    return {};
}

} // namespace OperacoesSAT

/*
 * Connects the payment screen to the TEF client component: builds its settings from "TEF.ini" and
 * the configuration columns, and answers its events (menus, fields, messages, receipts,
 * fiscal-printer queries) with the program's screens. Free functions run the administrative menu,
 * the recovery of transactions left by a crash, the training simulator and payment QR images, each
 * on its own component. TEFPagamento keeps one component for a payment screen: Transacao starts
 * the client on the first card and runs CRT or CHQ, and ImprimePendentes or CancelaPendentes then
 * settle the accepted cards and shut it down. m_estado ("L", "V", "P") is what the component reads
 * back as the printer state.
 */
#include "payment/TEFPagamento.h"

#include "Util/Biblioteca.h"
#include "Util/Interacao.h"
#include "Util/Relogio.h"
#include "app/Contexto.h"
#include "checkout/TFCaixa.h"
#include "config/ArquivoIni.h"
#include "config/ConsultaSql.h"
#include "config/TFDataModule.h"
#include "config/TFDataModuleConexao.h"
#include "config/TParametrosSistema.h"
#include "payment/TFEfetuaPagamento.h"
#include "payment/TFormMenuTEF.h"
#include "payment/TFormObtemCampo.h"
#include "persistence/TSessaoUsuario.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QSqlQuery>
#include <QThread>
#include <algorithm>
#include <qrencode.h>

Q_LOGGING_CATEGORY(logTEFPagamento, "pdv.pagamento.tef")

namespace {

// Positions of the TEF client kinds (TPGP) the events treat apart.
constexpr int gpCliSiTef = 4;
constexpr int gpVeSPague = 6;
constexpr int gpPayGoWeb = 18;

const char* const NomeSoftwareHouse = "PDV SISTEMAS LTDA";
// Shown on the pinpad when the client starts and sent as the application name.
const char* const NomeCurto = "PDV";

// A value that does not read as a number gives 0.
int TipoGP() {
    return ColunaConfiguracao("TPGP").toInt();
}

// Waits while still handling events, so the screen keeps drawing and keys such as Esc reach the
// component during the pause.
void Espera(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

// The receipt on the receipt printer: text trimmed, 4 lines fed, full cut. A failure is
// told and the copy counts as printed.
bool ImprimeComprovante(const QStringList& linhas) {
    PosPrinter::ImpressoraPos& impressora = FDataModule().ACBrPosPrinter1;
    try {
        const TParametrosSistema& p = ParametrosSistema();
        FDataModule().CarregaConfigImpressao(ColunaConfiguracao("IMPRESSORA"), p.ModeloGaveta,
                                             p.VelocidadeGaveta);
        impressora.Imprimir(linhas.join('\n').trimmed() + "\n\n\n\n\n");
        impressora.CortarPapel(false);
        impressora.Desativar();
    } catch (const std::exception& erro) {
        // Turned off here as well, so a failed print does not leave the printer active.
        impressora.Desativar();
        qCWarning(logTEFPagamento) << "comprovante TEF:" << erro.what();
        MensagemAviso("Não foi possível imprimir o comprovante TEF:\r\n" + QString::fromUtf8(erro.what()),
                      "Aviso do sistema", true);
    }
    return true;
}

// The client's menus and fields, asked of the operator.
void ExibeMenuTEF(const QString& titulo, const QStringList& opcoes, int& itemSelecionado, bool& cancelado) {
    // Set first, so an empty list or a screen closed without OK both report a cancel.
    cancelado = true;
    if (opcoes.isEmpty())
        return;
    TFormMenuTEF menu;
    // Line breaks become spaces and runs of spaces collapse, turning a multi-line title into one
    // line.
    QString texto = QString(titulo).replace('\r', ' ').replace('\n', ' ');
    while (texto.contains("  "))
        texto.replace("  ", " ");
    texto = texto.trimmed();
    menu.Titulo = texto.isEmpty() ? QStringLiteral("Selecione uma opção") : texto;
    menu.Opcoes = opcoes;
    // Keeps the preselected row inside the list: 7 with three options becomes 2, −1 becomes 0.
    menu.ItemSelecionado = std::clamp(itemSelecionado, 0, int(opcoes.size()) - 1);
    menu.BotaoVoltar = false;
    // Shortcut keys are used only when the options come numbered as "1 - ...".
    menu.UsaTeclasAtalho = opcoes.first().startsWith("1 - ");
    if (GetInteracao().AbreTelaModal(menu) != Tela::mrOk)
        return;
    itemSelecionado = menu.ItemSelecionado;
    cancelado = false;
}

void ObtemCampoTEF(const tef::DefinicaoCampo& definicao, QString& resposta, bool& validado, bool& cancelado) {
    TFormObtemCampo campo;
    if (!definicao.Titulo.trimmed().isEmpty())
        campo.Titulo = definicao.Titulo;
    campo.TamanhoMinimo = definicao.TamanhoMinimo;
    campo.TamanhoMaximo = definicao.TamanhoMaximo;
    campo.Oculto = definicao.OcultarDadosDigitados;
    campo.Tipo = TFormObtemCampo::TipoDaDefinicao(definicao.Tipo, definicao.MascaraDeCaptura);
    // Money fields take no capture mask; every other type uses the client's mask.
    if (campo.Tipo != TFormObtemCampo::TipoCampo::Dinheiro)
        campo.Mascara = definicao.MascaraDeCaptura;
    campo.BotaoVoltar = false;
    campo.DefineValor(definicao.ValorInicial);
    cancelado = GetInteracao().AbreTelaModal(campo) != Tela::mrOk;
    validado = !cancelado;
    // On a cancel the caller's answer is left as it was.
    if (!cancelado)
        resposta = campo.Resposta;
}

} // namespace

tef::ConfiguracaoTEF ConfiguracaoTEFInstalacao() {
    const ArquivoIni ini(PastaPrograma() + "TEF.ini");
    tef::ConfiguracaoTEF c;
    c.PastaRequisicao = ini.LeTexto("TEF", "PastaRequisicao", PastaPrograma() + "REQUISICAO");
    c.PastaResposta = ini.LeTexto("TEF", "PastaResposta", PastaPrograma() + "RESPOSTA");
    c.ArquivoDiario = PastaPrograma() + "TEF/transacoes.json";
    c.ArqLog = PastaPrograma() + "LOG.TXT";
    int espera = ColunaConfiguracao("ESPSTS").toInt();
    // "TEF.ini" overrides the ESPSTS column, which itself defaults to 7 when not positive; the
    // result is at least one second. ESPSTS "0" with no key gives 7000 ms; a key of 0 gives 1000
    // ms.
    espera = ini.LeInteiro("TEF", "EsperaStatus", espera > 0 ? espera : 7);
    c.EsperaStatusMs = std::max(1, espera) * 1000;
    c.TrocoMaximo = 0;
    c.ImprimirViaClienteReduzida = false;
    c.MultiplosCartoes = true;
    c.NumeroMaximoCartoes = 3;
    c.SuportaDesconto = true;
    c.SuportaSaque = true;
    c.RazaoSocial = NomeSoftwareHouse;
    c.RegistroCertificacao = "123";
    c.NomeAplicacao = NomeCurto;
    c.VersaoAplicacao = "15225";
    return c;
}

bool TEFConfigurado() {
    // Compared in upper case, so "sem tef" also means no TEF.
    const QString tipo = ColunaConfiguracao("TPTEF").toUpper();
    return !tipo.isEmpty() && tipo != "SEM TEF";
}

// 1 when the sale's NFE_CABECALHO row has STATUS_NOTA 3, 0 for any other status or no row, −1 for
// an id that is not a number or a database error.
int VendaEmitidaTEF(const QString& idVenda) {
    bool ok = false;
    const int id = idVenda.toInt(&ok);
    if (!ok)
        return -1;
    try {
        QSqlQuery q = ExecutaSql(FDataModuleConexao().Conexao(),
                                 "SELECT STATUS_NOTA FROM NFE_CABECALHO WHERE ID=?", {id});
        return q.next() && q.value(0).toInt() == 3 ? 1 : 0;
    } catch (const std::exception& erro) {
        qCWarning(logTEFPagamento) << "situação da venda" << idVenda << ":" << erro.what();
        return -1;
    }
}

QImage ImagemQRCodePagamento(const QString& dados) {
    const QByteArray texto = dados.toUtf8();
    // Version 0 lets the library pick the smallest symbol that fits; level L is the lowest error
    // correction. A failure gives a null image.
    QRcode* codigo = QRcode_encodeString8bit(texto.constData(), 0, QR_ECLEVEL_L);
    if (!codigo)
        return {};
    constexpr int margem = 2;
    // One pixel per module plus a 2-module margin on each side: a 21-module code gives a 25×25
    // image.
    const int lado = codigo->width + 2 * margem;
    QImage imagem(lado, lado, QImage::Format_Mono);
    imagem.setColor(0, qRgb(255, 255, 255));
    imagem.setColor(1, qRgb(0, 0, 0));
    // Index 0 is white, so the image starts blank and only modules whose low bit is set are
    // painted black.
    imagem.fill(0);
    for (int y = 0; y < codigo->width; ++y)
        for (int x = 0; x < codigo->width; ++x)
            if (codigo->data[y * codigo->width + x] & 1)
                imagem.setPixel(x + margem, y + margem, 1);
    QRcode_free(codigo);
    return imagem;
}

QString IniciaSimuladorTEF() {
    const ArquivoIni ini(PastaPrograma() + "TEF.ini");
    const QString programa = ini.LeTexto("TEF", "Simulador");
    // Returns nothing when no simulator is named or no TEF is configured; every other outcome
    // returns a line for the operator.
    if (programa.isEmpty() || !TEFConfigurado())
        return {};
    const tef::ConfiguracaoTEF c = ConfiguracaoTEFInstalacao();
    const auto mesma = [](const QString& a, const QString& b) {
        return QDir(a).absolutePath() == QDir(b).absolutePath();
    };
    // The simulator is started only when the exchange folders are the installation's own.
    if (!mesma(c.PastaRequisicao, PastaPrograma() + "REQUISICAO") ||
        !mesma(c.PastaResposta, PastaPrograma() + "RESPOSTA"))
        return "Simulador TEF não iniciado: as pastas de troca não são as da instalação.";
    if (!QFileInfo(programa).isExecutable())
        return "Simulador TEF não encontrado: " + programa;
    // Already running: the process named in the PID file is this program.
    const QString arquivoPid = PastaPrograma() + "TEF/simulador.pid";
    QFile pid(arquivoPid);
    if (pid.open(QIODevice::ReadOnly)) {
        const QString numero = QString::fromLatin1(pid.readAll()).trimmed();
        pid.close();
        // The PID is taken as running only when /proc shows that process's executable has the
        // simulator's file name; a stale PID now used by another program lets a new simulator
        // start.
        if (!numero.isEmpty() && QFileInfo(QFile::symLinkTarget("/proc/" + numero + "/exe")).fileName() ==
                                     QFileInfo(programa).fileName())
            return {};
    }
    QDir().mkpath(PastaPrograma() + "TEF");
    qint64 novo = 0;
    QStringList argumentos{"--req",         c.PastaRequisicao, "--resp",
                           c.PastaResposta, "--estado",        PastaPrograma() + "TEF/simulador.txt"};
    if (const QString roteiro = ini.LeTexto("TEF", "Roteiro"); !roteiro.isEmpty())
        argumentos << "--roteiro" << QDir(PastaPrograma()).absoluteFilePath(roteiro);
    // Detached, so it outlives this program; its PID replaces the file's content for the next
    // check.
    if (!QProcess::startDetached(programa, argumentos, PastaPrograma(), &novo))
        return "Simulador TEF não iniciado: " + programa;
    if (pid.open(QIODevice::WriteOnly | QIODevice::Truncate))
        pid.write(QByteArray::number(novo));
    return "Simulador TEF iniciado (treinamento): " + programa;
}

QString FuncaoAdministrativaTEF() {
    if (!TEFConfigurado())
        return QStringLiteral("Nenhum TEF configurado neste caixa.");
    tef::ComponenteTEF componente;
    componente.Config = ConfiguracaoTEFInstalacao();
    // Keeps the screen handling events while the client waits for an answer.
    componente.OnAguardaResp = [](const QString&, int, bool&) { QCoreApplication::processEvents(); };
    componente.OnExibeMsg = [](tef::OperacaoMensagem operacao, const QString& texto) {
        if (operacao == tef::OperacaoMensagem::OK)
            MensagemAviso(texto);
        else if (operacao == tef::OperacaoMensagem::PerguntarSimNao)
            return Pergunta(texto);
        return true;
    };
    componente.OnComandaECFImprimeVia = [](int, const QStringList& linhas) {
        return ImprimeComprovante(linhas);
    };
    componente.OnExibeMenu = ExibeMenuTEF;
    componente.OnObtemCampo = ObtemCampoTEF;
    // ADM runs only after the client started; the error is read before shutdown, which happens in
    // either case.
    const bool feito = componente.Inicializar(TipoGP()) && componente.ADM();
    const QString erro = componente.UltimoErro();
    componente.DesInicializar(componente.GP());
    // Empty on success, otherwise the client's last error text.
    return feito ? QString() : erro;
}

void RecuperaTransacoesTEF() {
    if (!TEFConfigurado())
        return;
    tef::ComponenteTEF componente;
    componente.Config = ConfiguracaoTEFInstalacao();
    tef::DiarioTEF diario(componente.Config.ArquivoDiario);
    // When the journal cannot be loaded the client is still called to recover.
    if (diario.Carrega() && diario.Transacoes.isEmpty())
        return; // nothing left by a crash: the client need not be there
    componente.OnExibeMsg = [](tef::OperacaoMensagem operacao, const QString& texto) {
        if (operacao == tef::OperacaoMensagem::OK)
            MensagemAviso(texto);
        return true;
    };
    // Lets the component ask whether each pending transaction's sale was issued.
    componente.OnVendaEmitida = VendaEmitidaTEF;
    componente.OnComandaECFImprimeVia = [](int, const QStringList& linhas) {
        return ImprimeComprovante(linhas);
    };
    componente.RecuperaTransacoes();
}

// ---------------------------------------------------------------- The card line

TEFPagamento::TEFPagamento(TFEfetuaPagamento& tela, TFCaixa* caixa) : m_tela(tela), m_caixa(caixa) {
    // Every event of the card line is routed to this object or to the shared screen helpers; the
    // lambdas hold `this`.
    m_tef.OnAntesFinalizarRequisicao = [this](tef::ArquivoTEF& r) { AntesFinalizarRequisicao(r); };
    m_tef.OnAguardaResp = [this](const QString& arquivo, int segundos, bool& interromper) {
        AguardaResp(arquivo, segundos, interromper);
    };
    m_tef.OnExibeMsg = [this](tef::OperacaoMensagem operacao, const QString& texto) {
        return ExibeMsg(operacao, texto);
    };
    m_tef.OnComandaECF = [this](tef::OperacaoECF operacao) { return ComandaECF(operacao); };
    m_tef.OnInfoECF = [this](tef::InformacaoECF informacao) { return InfoECF(informacao); };
    m_tef.OnComandaECFImprimeVia = [](int, const QStringList& linhas) { return ImprimeComprovante(linhas); };
    m_tef.OnBloqueiaMouseTeclado = [this](bool bloqueia) {
        // The payment screen is disabled while the component blocks input.
        m_tela.Habilitada = !bloqueia;
        emit m_tela.Alterada();
    };
    m_tef.OnRestauraFocoAplicacao = [this] {
        if (m_caixa) {
            // Puts the checkout's last message back when the client hands focus back.
            m_caixa->labelMensagens = m_caixa->UltimaMensagem;
            emit m_caixa->Alterada();
        }
    };
    m_tef.OnQRCode = [this](const QString& dados) { m_tela.MostraQRCode(dados); };
    m_tef.OnExibeMenu = ExibeMenuTEF;
    m_tef.OnObtemCampo = ObtemCampoTEF;
    m_tef.OnVendaEmitida = VendaEmitidaTEF;
}

void TEFPagamento::AplicaConfiguracao() {
    m_tef.Config = ConfiguracaoTEFInstalacao();
}

void TEFPagamento::ParametrosDoTipo(const TNfceTipoPagamentoVO& tipo) {
    const int gp = m_tef.GP();
    const QString descricao = tipo.Descricao.toUpper();
    // Cleared on each call so parameters of an earlier payment type do not carry over.
    m_tef.ParametrosAdicionais.clear();
    if (!tipo.Autorizadora.trimmed().isEmpty())
        m_tef.ParametrosAdicionais[53] = tipo.Autorizadora.trimmed();
    // "CREDITO" is tested before "DEBITO", so a description holding both follows the credit path.
    if (descricao.contains("CREDITO")) {
        if (gp == gpPayGoWeb) {
            m_tef.ParametrosAdicionais[41] = "1";
            // Any Parcelas text other than "1" counts as instalments: "3" sends "2" and "3"; "1"
            // sends "1" and "1".
            const bool parcelado = tipo.Parcelas.trimmed() != "1";
            m_tef.ParametrosAdicionais[59] = parcelado ? "2" : "1";
            m_tef.ParametrosAdicionais[60] = parcelado ? tipo.Parcelas.trimmed() : "1";
        } else if (gp == gpCliSiTef) {
            m_tef.OperacaoCRTCliSiTef = 3;
        }
    } else if (descricao.contains("DEBITO")) {
        if (gp == gpPayGoWeb) {
            m_tef.ParametrosAdicionais[41] = "2";
            m_tef.ParametrosAdicionais[59] = "1";
        } else if (gp == gpCliSiTef) {
            m_tef.OperacaoCRTCliSiTef = 2;
        }
    } else if (descricao.contains("DIGITAL") || descricao.contains("PIX")) {
        if (gp == gpPayGoWeb)
            m_tef.ParametrosAdicionais[7969] = "8";
    }
}

bool TEFPagamento::Transacao(const TNfceTipoPagamentoVO& tipo, double valor, TNfeFormaPagamentoVO& pagamento,
                             int& indiceTEF) {
    m_tela.LblMSG = "Aguarde...Confirmando pagamento";
    emit m_tela.Alterada();
    AplicaConfiguracao();
    m_tipoSelecionado = tipo.Descricao;
    // Without a current sale the request carries an empty sale.
    m_tef.Venda = GetSessao().VendaAtual ? QString::number(GetSessao().VendaAtual->Id) : QString();
    // The first card of the sale starts the client; later cards keep its parameters.
    if (!m_tef.Inicializado()) {
        Espera(250);
        if (!m_tef.Inicializar(TipoGP()))
            return false;
        m_tef.ExibirMensagemPinPad(QString(NomeCurto) + "|" +
                                   FormatDateTime("dd/mm hh:nn:ss", GetRelogio().Agora()));
        ParametrosDoTipo(tipo);
    }
    m_estado = "V";
    Espera(250);
    const QString descricao = tipo.Descricao.trimmed();
    // Only these two exact descriptions go to the cheque query; every other type is a card.
    const bool cheque = descricao == "CONSULTA CHEQUE" || descricao == "CONSULTA CHQ TECBAN";
    const bool aprovada = cheque ? m_tef.CHQ(valor, tipo.Codigo) : m_tef.CRT(valor, tipo.Codigo);
    // Clears the checkout's message areas, since texts under 4 characters blank them.
    MostraNoCaixa({});
    if (!aprovada) {
        // Only this card is refused: the cards of the lines already accepted stay.
        m_tela.LblMSG = "Aguarde...Cancelando transação";
        m_estado = "L";
        m_tela.Habilitada = true;
        emit m_tela.Alterada();
        return false;
    }
    // Position of this card among the responses awaiting confirmation: the second card of a sale
    // gets 1.
    indiceTEF = int(m_tef.RespostasPendentes().size()) - 1;
    const tef::RespostaTEF& r = m_tef.RespostasPendentes().last();
    pagamento.Nsu = r.NSU();
    pagamento.Rede = r.Rede();
    pagamento.Data = r.DataHora();
    pagamento.Finalizacao = r.Finalizacao();
    pagamento.NumeroAutorizacao = r.CodigoAutorizacao();
    pagamento.Cartaodebitooucredito = r.DebitoOuCredito();
    // An empty administrator name leaves the Bandeira already set on the payment.
    if (!r.NomeAdministradora().isEmpty())
        pagamento.Bandeira = r.NomeAdministradora();
    return true;
}

void TEFPagamento::ImprimePendentes() {
    m_estado = "L";
    m_tela.LblMSG = "Aguarde ... Imprimindo Transação TEF";
    emit m_tela.Alterada();
    m_tef.ImprimirTransacoesPendentes();
    // Shutting down here makes the next Transacao start the client again with fresh parameters.
    m_tef.DesInicializar(m_tef.GP());
}

void TEFPagamento::CancelaPendentes() {
    // Cancels while the client is up or responses are still pending, then shuts it down either
    // way.
    if (m_tef.Inicializado() || TemPendentes())
        m_tef.CancelarTransacoesPendentes();
    m_tef.DesInicializar(m_tef.GP());
    m_estado = "L";
}

// ---------------------------------------------------------------- Events

void TEFPagamento::AntesFinalizarRequisicao(tef::ArquivoTEF& r) {
    // Reset for every request, so a cancel or a shown counter from an earlier wait does not carry
    // over.
    m_cancelar = false;
    m_ultimoTempo = -1;
    if (r.Valor(0) != "CRT")
        return;
    // The "PAY&GO" TEF type only gets this field; the type checks below are skipped.
    if (ColunaConfiguracao("TPTEF").toUpper() == "PAY&GO") {
        r.Define(777, 777, "TESTE REDECARD");
        return;
    }
    const QString nome = m_tipoSelecionado.toUpper();
    // "CREDITO" is tested first, so "CREDITO PARCELADO" takes the credit fields, not the
    // instalment ones.
    if (nome.contains("CREDITO")) {
        r.Define(730, "1");
        r.Define(731, "1");
        r.Define(732, "1");
    } else if (nome.contains("PARCELADO")) {
        r.Define(10, "CERTIF");
        r.Define(18, "3");
        r.Define(730, "1");
        r.Define(731, "2");
        r.Define(732, "3");
    } else if (nome.contains("DEBITO")) {
        r.Define(730, "1");
        r.Define(731, "2");
        r.Define(732, "1");
    } else if (nome.contains("VALE")) {
        r.Define(500, "2");
    }
}

void TEFPagamento::AguardaResp(const QString& arquivo, int segundos, bool& interromper) {
    QCoreApplication::processEvents();
    // A cancel asked from the screen stops the wait once and is then cleared.
    if (m_cancelar) {
        m_cancelar = false;
        interromper = true;
        return;
    }
    const int gp = m_tef.GP();
    if (gp == gpCliSiTef || gp == gpVeSPague || gp == gpPayGoWeb) {
        // For these clients the screen is re-enabled once the wait reaches "23", and the operator
        // is told Esc cancels; no counter is shown.
        if (arquivo == "23" && !m_tela.Habilitada) {
            m_tela.Habilitada = true;
            emit m_tela.Alterada();
            MostraNoCaixa("Aguardando Resposta do Pinpad.  Pressione <ESC> para Cancelar");
        }
        return;
    }
    // The countdown is redrawn only when the seconds change, not on every call; −1 from the
    // request start forces the first draw.
    if (segundos != m_ultimoTempo) {
        m_ultimoTempo = segundos;
        MostraNoCaixa("Aguardando: " + arquivo + " " + QString::number(segundos));
    }
}

void TEFPagamento::MostraNoCaixa(const QString& texto) {
    if (!m_caixa)
        return;
    // Texts under 4 characters clear both labels instead of being shown.
    const QString t = texto.size() < 4 ? QString() : texto;
    m_caixa->labelMensagens = t;
    m_caixa->labelDescricaoProduto = t;
    emit m_caixa->Alterada();
}

void TEFPagamento::AtualizaAreas() {
    if (!m_caixa)
        return;
    // The message label gets the customer's text followed by the operator's; the product label
    // gets the customer's text on one line.
    m_caixa->labelMensagens = m_cliente + m_operador;
    m_caixa->labelDescricaoProduto = QString(m_cliente).remove('\r').remove('\n');
    emit m_caixa->Alterada();
}

bool TEFPagamento::ExibeMsg(tef::OperacaoMensagem operacao, const QString& texto) {
    using tef::OperacaoMensagem;
    switch (operacao) {
    case OperacaoMensagem::OK:
        // PayGo Web messages close by themselves after 5 seconds; others wait for the operator.
        if (m_tef.GP() == gpPayGoWeb)
            m_tela.MensagemTemporizada(texto, 5000);
        else
            MensagemAviso(texto);
        return true;
    case OperacaoMensagem::PerguntarSimNao:
        return Pergunta(texto);
    case OperacaoMensagem::ExibirMsgOperador:
        m_operador = texto;
        break;
    case OperacaoMensagem::RemoverMsgOperador:
        // A single space rather than empty, so the area keeps its text slot.
        m_operador = " ";
        break;
    case OperacaoMensagem::ExibirMsgCliente:
        m_cliente = texto;
        break;
    case OperacaoMensagem::RemoverMsgCliente:
        m_cliente = " ";
        break;
    case OperacaoMensagem::DestaqueVia: {
        const QString anterior = m_caixa ? m_caixa->labelDescricaoProduto : QString();
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 3000) {
            // Rounds the remaining time up: 3 at the start, 1 after 2.1 s.
            m_operador = texto + " " + QString::number((3000 - t.elapsed() + 999) / 1000);
            AtualizaAreas();
            Espera(200);
        }
        if (m_caixa) {
            // Puts back the product label shown before the countdown.
            m_caixa->labelDescricaoProduto = anterior;
            emit m_caixa->Alterada();
        }
        return true;
    }
    }
    AtualizaAreas();
    return true;
}

bool TEFPagamento::ComandaECF(tef::OperacaoECF operacao) {
    // No fiscal printer here: every command is done.
    switch (operacao) {
    case tef::OperacaoECF::SubTotaliza:
        // These states are what InfoECF reports back as EstadoECF.
        m_estado = "P";
        break;
    case tef::OperacaoECF::FechaCupom:
    case tef::OperacaoECF::CancelaCupom:
        m_estado = "L";
        break;
    default:
        break;
    }
    return true;
}

QString TEFPagamento::InfoECF(tef::InformacaoECF informacao) {
    switch (informacao) {
    case tef::InformacaoECF::SubTotal:
        // The subtotal is the screen's paid-value field as typed.
        return m_tela.EditValorPago;
    case tef::InformacaoECF::EstadoECF:
        return m_estado;
    case tef::InformacaoECF::TotalAPagar:
        // Nothing is ever reported as still to pay.
        return "0";
    }
    return {};
}

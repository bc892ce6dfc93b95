/*
 * Runs TEF transactions by exchanging files with an external client through a request folder and a
 * response folder. Each request is written under a temporary name and then renamed. The client
 * acknowledges it with a status file that echoes the request id in 001-000, and may ask questions
 * through a question file before the final response file. Every transaction is recorded in a
 * journal (DiarioTEF) before it is sent and moves through Respondida, Emitida or Confirmada, so
 * RecuperaTransacoes can confirm or undo leftovers after a crash. Cards of the sale in progress
 * are held in three parallel lists (m_pendentes, m_idsPendentes, m_confirmadas) that share one
 * index. Inicializar must succeed before Transacao.
 */
#include "ComponenteTEF.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <QThread>

#include <cmath>
#include <fcntl.h>
#include <unistd.h>

// Messages go to this category only when no OnExibeMsg handler is set.
Q_LOGGING_CATEGORY(logTEF, "pdv.tef")

namespace tef {

namespace {

// Each file operation is tried 8 times, sleeping 100 ms after every failed try, so a held file
// costs up to about 0.8 s before giving up.
constexpr int Tentativas = 8; // files held briefly by another program
constexpr int IntervaloTentativa = 100;

// The file of that name in the folder, whatever the case of its letters; empty when none.
QString Localiza(const QString& pasta, const QString& nome) {
    // The exact name is tried first, so the folder is listed only when it is absent.
    const QString exato = QDir(pasta).filePath(nome);
    if (QFileInfo::exists(exato))
        return exato;
    // Hidden files are listed too, so a hidden file of that name is found as well.
    const QStringList nomes = QDir(pasta).entryList(QDir::Files | QDir::Hidden);
    for (const QString& n : nomes)
        if (n.compare(nome, Qt::CaseInsensitive) == 0)
            return QDir(pasta).filePath(n);
    return {};
}

bool Apaga(const QString& pasta, const QString& nome) {
    for (int i = 0; i < Tentativas; ++i) {
        const QString caminho = Localiza(pasta, nome);
        // A file that is already absent counts as deleted. False comes only after every try to
        // remove an existing file has failed.
        if (caminho.isEmpty() || QFile::remove(caminho))
            return true;
        QThread::msleep(IntervaloTentativa);
    }
    return false;
}

bool LeArquivo(const QString& caminho, QByteArray& bytes) {
    for (int i = 0; i < Tentativas; ++i) {
        QFile f(caminho);
        if (f.open(QIODevice::ReadOnly)) {
            bytes = f.readAll();
            return true;
        }
        // A file that vanished ends the retries at once. Only a file that exists but cannot be
        // opened is retried.
        if (!QFileInfo::exists(caminho))
            return false;
        QThread::msleep(IntervaloTentativa);
    }
    return false;
}

// The whole file under a temporary name, on the disk, then renamed (the reader never sees
// half of it).
bool GravaERenomeia(const QString& temporario, const QString& definitivo, const QByteArray& texto,
                    QString& erro) {
    for (int i = 0; i < Tentativas; ++i) {
        // Each try reopens with truncation, so a partial write from an earlier try is overwritten.
        QFile f(temporario);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(texto) == texto.size() &&
            f.flush() && ::fsync(f.handle()) == 0) {
            f.close();
            if (::rename(QFile::encodeName(temporario).constData(),
                         QFile::encodeName(definitivo).constData()) == 0)
                return true;
            // errno here comes from the failed rename, since the write steps succeeded.
            erro = QString::fromLocal8Bit(strerror(errno));
        } else {
            erro = f.errorString();
        }
        QThread::msleep(IntervaloTentativa);
    }
    // After every try has failed, the temporary file is removed so no partial request is left
    // behind.
    QFile::remove(temporario);
    return false;
}

QString Reais(qlonglong centavos) {
    // The cents are shown as reais in the Brazilian format: 123456 becomes "1.234,56".
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(centavos / 100.0, 'f', 2);
}

QString Resumo(const RespostaTEF& r) {
    return QStringLiteral("Rede: %1\nNSU: %2\nValor: %3").arg(r.Rede(), r.NSU(), Reais(r.ValorTotal()));
}

} // namespace

ComponenteTEF::ComponenteTEF() = default;

QString ComponenteTEF::Inconsistencia(const QString& campo, const QString& arquivo) {
    return QStringLiteral("Inconsistência no campo %1 do arquivo %2 gerado pelo TEF").arg(campo, arquivo);
}

// ---------------------------------------------------------------- Messages and log

void ComponenteTEF::Mensagem(const QString& texto) {
    m_ultimaMensagem = texto;
    // Every message is logged, including those also shown through the handler.
    Registra(QStringLiteral("MENSAGEM: ") + texto);
    if (OnExibeMsg)
        OnExibeMsg(OperacaoMensagem::OK, texto);
    else
        qCWarning(logTEF).noquote() << texto;
}

bool ComponenteTEF::Falha(const QString& mensagem) {
    m_ultimoErro = mensagem;
    Mensagem(mensagem);
    // Always false, so callers can write "return Falha(...)".
    return false;
}

void ComponenteTEF::Registra(const QString& texto) const {
    // With no log file configured nothing is logged. A log file that cannot be opened is silently
    // skipped.
    if (Config.ArqLog.isEmpty())
        return;
    QFile f(Config.ArqLog);
    if (f.open(QIODevice::Append | QIODevice::Text))
        f.write((QDateTime::currentDateTime().toString("dd/MM/yyyy hh:mm:ss.zzz ") + texto + '\n').toUtf8());
}

void ComponenteTEF::Pausa(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        // Events keep being processed during the wait, so the interface stays responsive while the
        // exchange files are polled.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Each sleep lasts between 1 and 10 ms. For ms = 25, that is 10, 10, then about 5 ms.
        QThread::msleep(std::min<qint64>(10, std::max<qint64>(1, ms - t.elapsed())));
    }
}

// ---------------------------------------------------------------- Journal

bool ComponenteTEF::GravaDiario() {
    QString erro;
    if (m_diario.Grava(&erro))
        return true;
    // A journal write failure is shown to the operator and returned as false.
    return Falha(QStringLiteral("Não foi possível gravar o registro das transações TEF (%1): %2")
                     .arg(m_diario.Arquivo(), erro));
}

TransacaoDiario* ComponenteTEF::NoDiario(qlonglong id) {
    for (TransacaoDiario& t : m_diario.Transacoes)
        if (t.Id == id)
            return &t;
    // The pointer points into m_diario.Transacoes, so it must not be kept across code that adds or
    // removes journal entries.
    return nullptr;
}

void ComponenteTEF::RemoveDoDiario(qlonglong id) {
    m_diario.Transacoes.removeIf([id](const TransacaoDiario& t) { return t.Id == id; });
    // A failed write is reported through Falha, but the caller is not told.
    GravaDiario();
}

// ---------------------------------------------------------------- Start and end

bool ComponenteTEF::PreparaPastas() {
    for (const QString& pasta : {Config.PastaRequisicao, Config.PastaResposta}) {
        const QFileInfo info(pasta);
        // Both folders must exist as directories and be writable; the first folder that fails is
        // named.
        if (pasta.isEmpty() || !info.isDir())
            return Falha(QStringLiteral("Pasta de troca de arquivos do TEF não encontrada: %1").arg(pasta));
        if (!info.isWritable())
            return Falha(QStringLiteral("Sem permissão de escrita na pasta do TEF: %1").arg(pasta));
    }
    return true;
}

bool ComponenteTEF::Inicializar(int gp) {
    m_gp = gp;
    m_ultimoErro.clear();
    if (!PreparaPastas())
        return false;
    // The journal is reloaded, and the pending cards dropped, only when the journal file changed
    // or after DesInicializar. A repeated call keeps the cards of the sale in progress.
    if (m_diario.Arquivo() != Config.ArquivoDiario || !m_inicializado) {
        m_diario = DiarioTEF(Config.ArquivoDiario);
        QString erro;
        if (!m_diario.Carrega(&erro))
            return Falha(QStringLiteral("Registro das transações TEF ilegível (%1): %2")
                             .arg(Config.ArquivoDiario, erro));
        m_pendentes.clear();
        m_idsPendentes.clear();
        m_confirmadas.clear();
    }
    m_inicializado = true;
    Registra(QStringLiteral("Inicializar %1").arg(gp));
    // The recovery result is ignored: initialization succeeds even when some leftover transaction
    // stays unresolved.
    RecuperaTransacoes();
    return true;
}

void ComponenteTEF::DesInicializar(int gp) {
    Registra(QStringLiteral("DesInicializar %1").arg(gp));
    // Clearing the flag makes the next Inicializar reload the journal and drop pending cards.
    m_inicializado = false;
    ParametrosAdicionais.clear();
}

void ComponenteTEF::ExibirMensagemPinPad(const QString& mensagem) {
    m_mensagemPinPad = mensagem;
    Registra(QStringLiteral("PinPad: ") + mensagem);
}

// ---------------------------------------------------------------- Exchange

ArquivoTEF ComponenteTEF::NovaRequisicao(const QString& comando, qlonglong id) const {
    ArquivoTEF r;
    // 000-000 carries the command and 001-000 the id that the client must echo in its status and
    // response.
    r.Define(0, comando);
    r.Define(1, QString::number(id));
    return r;
}

bool ComponenteTEF::EnviaRequisicao(const ArquivoTEF& requisicao) {
    const QString pasta = Config.PastaRequisicao;
    // The old request and the old status are removed first, so a stale status file cannot be taken
    // as the acknowledgement of this request.
    if (!Apaga(pasta, Config.ArquivoTemporario) || !Apaga(pasta, Config.ArquivoRequisicao) ||
        !Apaga(Config.PastaResposta, Config.ArquivoStatus))
        return Falha(QStringLiteral("Não foi possível limpar as pastas do TEF (%1).").arg(pasta));

    const QByteArray texto = requisicao.Texto();
    Registra(QStringLiteral("ENVIA %1\n").arg(Config.ArquivoRequisicao) + QString::fromLatin1(texto));
    const QString definitivo = QDir(pasta).filePath(Config.ArquivoRequisicao);
    QString erro;
    if (GravaERenomeia(QDir(pasta).filePath(Config.ArquivoTemporario), definitivo, texto, erro))
        return true;
    return Falha(
        QStringLiteral("Não foi possível gravar a requisição do TEF em %1: %2").arg(definitivo, erro));
}

ComponenteTEF::Espera ComponenteTEF::AguardaStatus(qlonglong id, bool podeInterromper) {
    QElapsedTimer t;
    t.start();
    bool alheio = false;
    int ultimoSegundo = -1;
    for (;;) {
        const QString caminho = Localiza(Config.PastaResposta, Config.ArquivoStatus);
        QByteArray bytes;
        if (!caminho.isEmpty() && LeArquivo(caminho, bytes)) {
            const ArquivoTEF status = ArquivoTEF::Le(bytes);
            // Only a file that already has its trailer is used; a half-written status is read
            // again on the next pass.
            if (status.Completo()) {
                Registra(QStringLiteral("RECEBE %1\n").arg(Config.ArquivoStatus) +
                         QString::fromLatin1(bytes));
                // Every complete status is deleted, including one for another id, so the client
                // can write the next one.
                Apaga(Config.PastaResposta, Config.ArquivoStatus);
                qlonglong eco = 0;
                if (status.Inteiro(1, 0, eco) && eco == id)
                    return Espera::Ok;
                alheio = true; // another request's status: not ours, keep waiting
            }
        }
        // The timeout is checked after a read, so the status file is always looked for at least
        // once.
        if (t.elapsed() >= Config.EsperaStatusMs)
            break;
        // Remaining seconds are rounded up. With EsperaStatusMs 7000 and 1500 ms elapsed, this
        // gives (5500 + 999) / 1000 = 6.
        const int segundos = int((Config.EsperaStatusMs - t.elapsed() + 999) / 1000);
        // The callback runs only when the shown second changes, not on every poll.
        if (OnAguardaResp && segundos != ultimoSegundo) {
            ultimoSegundo = segundos;
            bool interromper = false;
            OnAguardaResp(Config.ArquivoStatus, segundos, interromper);
            if (interromper && podeInterromper)
                return Espera::Interrompida;
        }
        Pausa(Config.IntervaloMs);
    }
    // Seeing only other ids' statuses until the timeout counts as inconsistent rather than as no
    // answer.
    return alheio ? Espera::Inconsistente : Espera::SemResposta;
}

void ComponenteTEF::AtendePergunta(qlonglong id) {
    if (Config.ArquivoPergunta.isEmpty())
        return;
    const QString caminho = Localiza(Config.PastaResposta, Config.ArquivoPergunta);
    QByteArray bytes;
    if (caminho.isEmpty() || !LeArquivo(caminho, bytes))
        return;
    const ArquivoTEF pergunta = ArquivoTEF::Le(bytes);
    if (!pergunta.Completo())
        return; // still being written
    // The question file is deleted before the id check, so a stale question from an earlier
    // request is discarded too.
    Apaga(Config.PastaResposta, Config.ArquivoPergunta);
    Registra(QStringLiteral("RECEBE %1\n").arg(Config.ArquivoPergunta) + QString::fromLatin1(bytes));
    qlonglong eco = 0;
    if (!pergunta.Inteiro(1, 0, eco) || eco != id)
        return; // a question left from another request: nobody waits for its answer

    const QString tipo = pergunta.Valor(0).trimmed().toUpper();
    bool cancelado = true;
    QString resposta;
    // Input is unlocked for the operator during the dialogue and locked again afterwards, because
    // Transacao keeps it locked while it waits for the response.
    if (OnBloqueiaMouseTeclado)
        OnBloqueiaMouseTeclado(false);
    if (tipo == QLatin1String("MENU")) {
        QStringList opcoes;
        // Options are read from repetition 1 onwards and stop at the first missing one.
        for (int i = 1; pergunta.Tem(pergunta::Opcao, i); ++i)
            opcoes << pergunta.Valor(pergunta::Opcao, i);
        qlonglong selecionada = 0;
        pergunta.Inteiro(pergunta::Selecionada, 0, selecionada);
        int item = int(selecionada);
        // Without options or without a menu handler, cancelado stays true and the question is
        // answered as cancelled.
        if (!opcoes.isEmpty() && OnExibeMenu)
            OnExibeMenu(pergunta.Valor(pergunta::Titulo), opcoes, item, cancelado);
        // A selection outside the option list is treated as a cancellation.
        if (!cancelado && (item < 0 || item >= opcoes.size()))
            cancelado = true;
        resposta = QString::number(item);
    } else if (tipo == QLatin1String("CAMPO")) {
        DefinicaoCampo campo;
        qlonglong n = 0;
        campo.Titulo = pergunta.Valor(pergunta::Titulo);
        if (pergunta.Inteiro(pergunta::Minimo, 0, n))
            campo.TamanhoMinimo = int(n);
        if (pergunta.Inteiro(pergunta::Maximo, 0, n))
            campo.TamanhoMaximo = int(n);
        if (pergunta.Inteiro(pergunta::Tipo, 0, n))
            campo.Tipo = int(n);
        campo.MascaraDeCaptura = pergunta.Valor(pergunta::Mascara);
        campo.ValorInicial = pergunta.Valor(pergunta::Inicial);
        campo.OcultarDadosDigitados = pergunta.Valor(pergunta::Oculto).trimmed() == QLatin1String("1");
        resposta = campo.ValorInicial;
        bool validado = false;
        // Without a field handler, or for a question type other than MENU or CAMPO, cancelado
        // stays true.
        if (OnObtemCampo)
            OnObtemCampo(campo, resposta, validado, cancelado);
    }
    if (OnBloqueiaMouseTeclado)
        OnBloqueiaMouseTeclado(true);

    ArquivoTEF r;
    r.Define(0, tipo);
    r.Define(1, QString::number(id));
    // The answer echoes the type, the request id and the question number, so the client can match
    // it to its question.
    r.Define(pergunta::Numero, pergunta.Valor(pergunta::Numero));
    r.Define(9, cancelado ? QStringLiteral("1") : QStringLiteral("0"));
    if (!cancelado)
        r.Define(pergunta::Resposta, resposta);
    // Hidden answers (passwords, card data) stay out of the log.
    const bool oculto = pergunta.Valor(pergunta::Oculto).trimmed() == QLatin1String("1");
    Registra(QStringLiteral("ENVIA %1 (%2)")
                 .arg(Config.ArquivoRespostaPergunta, cancelado ? QStringLiteral("cancelada")
                                                      : oculto  ? QStringLiteral("resposta oculta")
                                                                : resposta));
    QString erro;
    // The answer goes to the request folder, written under the answer name plus ".tmp" and then
    // renamed. A failure is only shown, and waiting for the response goes on.
    if (!GravaERenomeia(QDir(Config.PastaRequisicao).filePath(Config.ArquivoRespostaPergunta + ".tmp"),
                        QDir(Config.PastaRequisicao).filePath(Config.ArquivoRespostaPergunta), r.Texto(),
                        erro))
        Mensagem(QStringLiteral("Não foi possível responder ao TEF: %1").arg(erro));
}

ComponenteTEF::Espera ComponenteTEF::AguardaResposta(ArquivoTEF& resposta, qlonglong id) {
    QElapsedTimer total, incompleta;
    total.start();
    QByteArray anterior;
    int ultimoSegundo = -1;
    QString qrCode;
    const auto mostraQRCode = [&](const QString& dados) {
        // The handler hears only about changes, and an empty string hides the code. Because qrCode
        // starts empty, an absent file at the start fires nothing.
        if (dados == qrCode)
            return;
        qrCode = dados;
        if (OnQRCode)
            OnQRCode(dados);
    };
    // The guard runs on every return, so a displayed code is always hidden when waiting ends.
    const auto fim = qScopeGuard([&] { mostraQRCode({}); });
    for (;;) {
        if (!Config.ArquivoQRCode.isEmpty()) {
            const QString arquivoQR = Localiza(Config.PastaResposta, Config.ArquivoQRCode);
            QByteArray dados;
            // A QR file that is missing or unreadable hides the displayed code.
            mostraQRCode(!arquivoQR.isEmpty() && LeArquivo(arquivoQR, dados)
                             ? QString::fromUtf8(dados).trimmed()
                             : QString());
        }
        AtendePergunta(id);
        const QString caminho = Localiza(Config.PastaResposta, Config.ArquivoResposta);
        QByteArray bytes;
        if (!caminho.isEmpty() && LeArquivo(caminho, bytes)) {
            resposta = ArquivoTEF::Le(bytes);
            if (resposta.Completo()) {
                Registra(QStringLiteral("RECEBE %1\n").arg(Config.ArquivoResposta) +
                         QString::fromLatin1(bytes));
                return Espera::Ok;
            }
            // The incomplete timer restarts when the response is first seen incomplete or when its
            // bytes change. A writer that stalls with the same partial bytes for
            // EsperaRespostaIncompletaMs ends the wait as inconsistent.
            if (bytes != anterior || !incompleta.isValid()) {
                anterior = bytes;
                incompleta.start();
            } else if (incompleta.elapsed() >= Config.EsperaRespostaIncompletaMs) {
                Registra(QStringLiteral("INCOMPLETO %1\n").arg(Config.ArquivoResposta) +
                         QString::fromLatin1(bytes));
                return Espera::Inconsistente;
            }
        }
        // An EsperaRespostaMs of zero or less means there is no overall limit.
        if (Config.EsperaRespostaMs > 0 && total.elapsed() >= Config.EsperaRespostaMs)
            return Espera::SemResposta;
        // Unlike AguardaStatus, this reports elapsed seconds counting up.
        const int segundos = int(total.elapsed() / 1000);
        if (OnAguardaResp && segundos != ultimoSegundo) {
            ultimoSegundo = segundos;
            bool interromper = false; // the client owns the dialogue now: no abort
            OnAguardaResp(Config.ArquivoResposta, segundos, interromper);
        }
        Pausa(Config.IntervaloMs);
    }
}

QString ComponenteTEF::Valida(const ArquivoTEF& requisicao, const ArquivoTEF& resposta) const {
    const QString arquivo = Config.ArquivoResposta;
    // The command echo is compared case-insensitively after trimming the response side only.
    if (resposta.Valor(0).trimmed().compare(requisicao.Valor(0), Qt::CaseInsensitive) != 0)
        return Inconsistencia("000-000", arquivo);
    if (resposta.Valor(1).trimmed() != requisicao.Valor(1))
        return Inconsistencia("001-000", arquivo);
    const QString status = resposta.Valor(9).trimmed();
    if (status.isEmpty())
        return Inconsistencia("009-000", arquivo);
    // A non-zero status is a declined or failed answer: it is consistent without checks on the
    // amount and the NSU.
    if (status != QLatin1String("0"))
        return {};
    const RespostaTEF r(resposta);
    qlonglong pedido = 0;
    if (requisicao.Inteiro(3, 0, pedido)) {
        // The amount charged may only differ by a discount (709) or a cash withdrawal (708).
        qlonglong desconto = 0, saque = 0;
        resposta.Inteiro(709, 0, desconto);
        resposta.Inteiro(708, 0, saque);
        // With pedido 10000, desconto 500 and saque 2000, a total of either 10000 or 11500 is
        // accepted.
        if (r.ValorTotal() != pedido && r.ValorTotal() != pedido - desconto + saque)
            return Inconsistencia("003-000", arquivo);
    }
    if (r.NSU().isEmpty())
        return Inconsistencia("012-000", arquivo);
    return {};
}

void ComponenteTEF::ApagaArquivosResposta() {
    Apaga(Config.PastaResposta, Config.ArquivoResposta);
    Apaga(Config.PastaResposta, Config.ArquivoStatus);
    // The question files are touched only when questions are configured; the answer to a question
    // lives in the request folder.
    if (!Config.ArquivoPergunta.isEmpty()) {
        Apaga(Config.PastaResposta, Config.ArquivoPergunta);
        Apaga(Config.PastaRequisicao, Config.ArquivoRespostaPergunta);
    }
}

// ---------------------------------------------------------------- Commands

bool ComponenteTEF::ATV() {
    if (!PreparaPastas())
        return false;
    const qlonglong id = m_diario.ProximoId();
    // The journal write result is ignored here.
    GravaDiario();
    ApagaArquivosResposta();
    if (!EnviaRequisicao(NovaRequisicao(QStringLiteral("ATV"), id)))
        return false;
    // Activation cannot be interrupted by the operator.
    const Espera e = AguardaStatus(id, false);
    if (e == Espera::Ok)
        return true;
    // A request the client has not taken is removed, so a client started later does not act on it.
    Apaga(Config.PastaRequisicao, Config.ArquivoRequisicao);
    if (e == Espera::Inconsistente)
        return Falha(Inconsistencia("001-000", Config.ArquivoStatus));
    return Falha(NaoResponde);
}

bool ComponenteTEF::CRT(double valor, const QString& indiceFPG) {
    // Amounts in reais become cents by rounding, so 12.34, whose product with 100 is not exact,
    // still gives 1234.
    return Transacao(QStringLiteral("CRT"), std::llround(valor * 100), indiceFPG);
}

bool ComponenteTEF::CHQ(double valor, const QString& indiceFPG) {
    return Transacao(QStringLiteral("CHQ"), std::llround(valor * 100), indiceFPG);
}

bool ComponenteTEF::ADM() {
    // -1 cents passes the amount check only for ADM, and no amount fields are sent.
    if (!Transacao(QStringLiteral("ADM"), -1, {}))
        return false;
    // Administrative answers (reprints, closings...) are printed and confirmed at once.
    ImprimirTransacoesPendentes();
    return true;
}

bool ComponenteTEF::Transacao(const QString& comando, qlonglong centavos, const QString& indiceFPG) {
    m_ultimoErro.clear();
    if (!m_inicializado)
        return Falha(QStringLiteral("TEF não inicializado."));
    if (comando != QLatin1String("ADM") && centavos <= 0)
        return Falha(QStringLiteral("Valor inválido para o TEF."));
    // Without multiple cards, a second card in the same sale is refused.
    if (!Config.MultiplosCartoes && !m_pendentes.isEmpty())
        return Falha(QStringLiteral("Multiplos cartões não habilitado."));
    if (Config.NumeroMaximoCartoes > 0 && m_pendentes.size() >= Config.NumeroMaximoCartoes)
        return Falha(QStringLiteral("Número máximo de cartões atingido: %1").arg(Config.NumeroMaximoCartoes));
    // Each transaction starts with an ATV that must be acknowledged.
    if (!ATV())
        return false;

    // The client takes a new card only when the previous one is confirmed.
    for (int i = 0; i < m_pendentes.size(); ++i) {
        if (m_confirmadas[i] || !m_pendentes[i].PrecisaConfirmacao())
            continue;
        // Each earlier card that needs confirmation gets CNF before the new request. The
        // confirmation is recorded both in m_confirmadas and in the journal.
        if (!Finaliza(QStringLiteral("CNF"), m_pendentes[i]))
            return false;
        m_confirmadas[i] = true;
        if (TransacaoDiario* t = NoDiario(m_idsPendentes[i]))
            t->Estado = EstadoTransacao::Confirmada;
        if (!GravaDiario())
            return false;
    }

    // The id is taken after ATV and any CNF have taken theirs.
    const qlonglong id = m_diario.ProximoId();
    ArquivoTEF requisicao = NovaRequisicao(comando, id);
    if (!DocumentoVinculado.isEmpty())
        requisicao.Define(2, DocumentoVinculado);
    if (centavos > 0) {
        requisicao.Define(3, QString::number(centavos));
        requisicao.Define(4, QStringLiteral("0"));
    }
    // 4 and 8 are always set, plus 1 for cash withdrawal, 2 for discount and 16 for the reduced
    // customer copy. All options on give 31, none give 12.
    const int capacidades = 4 + 8 + (Config.SuportaSaque ? 1 : 0) + (Config.SuportaDesconto ? 2 : 0) +
                            (Config.ImprimirViaClienteReduzida ? 16 : 0);
    requisicao.Define(706, QString::number(capacidades));
    requisicao.Define(716, Config.RazaoSocial);
    requisicao.Define(717, QDateTime::currentDateTime().toString("yyMMddhhmmss"));
    requisicao.Define(733, QStringLiteral("225"));
    if (!Config.NomeAplicacao.isEmpty())
        requisicao.Define(735, Config.NomeAplicacao);
    if (!Config.VersaoAplicacao.isEmpty())
        requisicao.Define(736, Config.VersaoAplicacao);
    if (!Config.RegistroCertificacao.isEmpty())
        requisicao.Define(738, Config.RegistroCertificacao);
    if (OnAntesFinalizarRequisicao)
        OnAntesFinalizarRequisicao(requisicao);
    // The event may not change what identifies the request.
    requisicao.Define(0, comando);
    requisicao.Define(1, QString::number(id));

    TransacaoDiario registro;
    registro.Id = id;
    registro.Comando = comando;
    registro.Valor = centavos;
    registro.Venda = Venda;
    m_diario.Transacoes.append(registro);
    // A transaction the journal cannot record is never sent.
    if (!GravaDiario()) {
        RemoveDoDiario(id);
        return false;
    }
    Registra(QStringLiteral("%1 indice %2").arg(comando, indiceFPG));
    ApagaArquivosResposta();
    if (!EnviaRequisicao(requisicao)) {
        RemoveDoDiario(id);
        return false;
    }

    const Espera status = AguardaStatus(id, true);
    if (status != Espera::Ok) {
        // Not taken: the request must not be found by a client started later. Taken but
        // not acknowledged: the journal keeps it, so a late answer is undone.
        const bool naoLida = !Localiza(Config.PastaRequisicao, Config.ArquivoRequisicao).isEmpty();
        Apaga(Config.PastaRequisicao, Config.ArquivoRequisicao);
        if (naoLida)
            RemoveDoDiario(id);
        if (status == Espera::Interrompida)
            return Falha(QStringLiteral("Transação TEF interrompida pelo operador."));
        if (status == Espera::Inconsistente) {
            // The client took the request but answers for another: whatever it does with
            // ours is undone.
            Falha(Inconsistencia("001-000", Config.ArquivoStatus));
            // The journal entry is dropped only when the NCN itself was delivered; otherwise
            // recovery deals with it at the next start. The empty response sends only the command
            // and the id.
            if (!naoLida && Finaliza(QStringLiteral("NCN"), RespostaTEF()))
                RemoveDoDiario(id);
            return false;
        }
        return Falha(NaoResponde);
    }

    // Input stays locked while the response is awaited; AtendePergunta unlocks it for each
    // dialogue.
    if (OnBloqueiaMouseTeclado)
        OnBloqueiaMouseTeclado(true);
    ArquivoTEF arquivo;
    const Espera espera = AguardaResposta(arquivo, id);
    if (OnBloqueiaMouseTeclado)
        OnBloqueiaMouseTeclado(false);
    if (OnRestauraFocoAplicacao)
        OnRestauraFocoAplicacao();

    QString erro;
    if (espera == Espera::SemResposta)
        erro = NaoResponde;
    else if (espera == Espera::Inconsistente)
        erro = Inconsistencia("999-999", Config.ArquivoResposta);
    else
        erro = Valida(requisicao, arquivo);
    const RespostaTEF resposta(arquivo);
    if (!erro.isEmpty()) {
        // Whatever the client did with this request is undone; nothing unsold stays charged.
        ApagaArquivosResposta();
        Falha(erro);
        Finaliza(QStringLiteral("NCN"), resposta);
        RemoveDoDiario(id);
        return false;
    }

    // The entry added above is removed only on paths that have already returned, so t is not null
    // here.
    TransacaoDiario* t = NoDiario(id);
    // The response is kept as text in the journal so recovery can rebuild it after a crash.
    t->Resposta = QString::fromLatin1(arquivo.Texto());
    t->Estado = EstadoTransacao::Respondida;
    const bool gravou = GravaDiario();
    ApagaArquivosResposta();

    if (!resposta.Aprovada()) {
        // A declined transaction leaves nothing to undo and drops out of the journal.
        RemoveDoDiario(id);
        const QString texto = resposta.TextoEspecialOperador();
        return Falha(texto.isEmpty() ? QStringLiteral("Transação não autorizada.") : texto);
    }
    // An approved transaction that the journal could not record as answered is undone at once
    // rather than kept.
    if (!gravou) {
        Desfaz(resposta, false);
        return false;
    }
    // The three lists grow together, so index i refers to the same card in each.
    m_pendentes.append(resposta);
    m_idsPendentes.append(id);
    m_confirmadas.append(false);
    return true;
}

bool ComponenteTEF::Finaliza(const QString& comando, const RespostaTEF& resposta) {
    const qlonglong id = m_diario.ProximoId();
    GravaDiario();
    ArquivoTEF requisicao = NovaRequisicao(comando, id);
    // Network, NSU and finalization data are copied only when present. Only the status is awaited,
    // never a full response.
    if (!resposta.Rede().isEmpty())
        requisicao.Define(10, resposta.Rede());
    if (!resposta.NSU().isEmpty())
        requisicao.Define(12, resposta.NSU());
    if (!resposta.Finalizacao().isEmpty())
        requisicao.Define(27, resposta.Finalizacao());
    if (!EnviaRequisicao(requisicao))
        return false;
    const Espera e = AguardaStatus(id, false);
    if (e == Espera::Ok)
        return true;
    Apaga(Config.PastaRequisicao, Config.ArquivoRequisicao);
    return Falha(e == Espera::Inconsistente ? Inconsistencia("001-000", Config.ArquivoStatus)
                                            : QString::fromUtf8(NaoResponde));
}

bool ComponenteTEF::Estorna(const RespostaTEF& original) {
    const qlonglong id = m_diario.ProximoId();
    GravaDiario();
    ArquivoTEF requisicao = NovaRequisicao(QStringLiteral("CNC"), id);
    // The cancellation carries the original total, network and NSU, plus fields 022 and 023 copied
    // from the original response.
    requisicao.Define(3, QString::number(original.ValorTotal()));
    requisicao.Define(4, QStringLiteral("0"));
    requisicao.Define(10, original.Rede());
    requisicao.Define(12, original.NSU());
    requisicao.Define(22, original.Arquivo.Valor(22));
    requisicao.Define(23, original.Arquivo.Valor(23));
    requisicao.Define(716, Config.RazaoSocial);
    ApagaArquivosResposta();
    if (!EnviaRequisicao(requisicao))
        return false;
    if (AguardaStatus(id, false) != Espera::Ok) {
        Apaga(Config.PastaRequisicao, Config.ArquivoRequisicao);
        return Falha(NaoResponde);
    }
    ArquivoTEF arquivo;
    const Espera e = AguardaResposta(arquivo, id);
    ApagaArquivosResposta();
    if (e != Espera::Ok)
        return Falha(e == Espera::SemResposta ? QString::fromUtf8(NaoResponde)
                                              : Inconsistencia("999-999", Config.ArquivoResposta));
    const RespostaTEF resposta(arquivo);
    if (!resposta.Aprovada())
        return Falha(QStringLiteral("Cancelamento da transação TEF não realizado: ") +
                     resposta.TextoEspecialOperador() + '\n' + Resumo(original));
    // The cancellation receipt is printed. The result of its CNF is ignored, and success is
    // reported either way.
    Imprime(resposta);
    if (resposta.PrecisaConfirmacao())
        Finaliza(QStringLiteral("CNF"), resposta);
    Mensagem(QStringLiteral("Transação TEF cancelada\n") + Resumo(original));
    return true;
}

// ---------------------------------------------------------------- Receipts, confirmation, undo

void ComponenteTEF::Imprime(const RespostaTEF& resposta) {
    const QStringList cliente = resposta.ViaCliente();
    const QStringList estabelecimento = resposta.ViaEstabelecimento();
    // A response with no receipt lines prints nothing and does not open a linked document.
    if (cliente.isEmpty() && estabelecimento.isEmpty())
        return;
    if (OnComandaECF)
        OnComandaECF(OperacaoECF::AbreVinculado);
    // A copy that cannot be printed is told by the handler and counts as printed.
    if (!cliente.isEmpty() && OnComandaECFImprimeVia)
        OnComandaECFImprimeVia(1, cliente);
    // The tear-off prompt appears only when both copies exist.
    if (!cliente.isEmpty() && !estabelecimento.isEmpty() && OnExibeMsg)
        OnExibeMsg(OperacaoMensagem::DestaqueVia, QStringLiteral("Destaque a 1ª Via"));
    if (!estabelecimento.isEmpty() && OnComandaECFImprimeVia)
        OnComandaECFImprimeVia(2, estabelecimento);
    if (OnComandaECF)
        OnComandaECF(OperacaoECF::FechaVinculado);
}

bool ComponenteTEF::Desfaz(const RespostaTEF& resposta, bool confirmada) {
    // Confirmed, or captured by the client already (729 = 1): only a cancellation undoes it.
    if (confirmada || (resposta.Aprovada() && resposta.Arquivo.Valor(729).trimmed() == QLatin1String("1")))
        return Estorna(resposta);
    // An unconfirmed, uncaptured transaction that needs no confirmation has nothing to undo and
    // counts as undone.
    if (!resposta.PrecisaConfirmacao())
        return true;
    if (!Finaliza(QStringLiteral("NCN"), resposta))
        return false;
    Mensagem(QStringLiteral("Transação TEF cancelada\n") + Resumo(resposta));
    return true;
}

void ComponenteTEF::CancelarTransacoesPendentes() {
    // The last card first: it is the one the client still holds unconfirmed.
    for (int i = int(m_pendentes.size()) - 1; i >= 0; --i) {
        // A card is dropped from the journal only when it was undone. One that failed stays there
        // for recovery, although the lists are cleared below.
        if (Desfaz(m_pendentes[i], m_confirmadas[i]))
            RemoveDoDiario(m_idsPendentes[i]);
    }
    m_pendentes.clear();
    m_idsPendentes.clear();
    m_confirmadas.clear();
    if (OnDepoisCancelarTransacoes)
        OnDepoisCancelarTransacoes();
}

void ComponenteTEF::ImprimirTransacoesPendentes() {
    // Called once the sale's document is issued: from here on a crash confirms.
    for (qlonglong id : m_idsPendentes)
        if (TransacaoDiario* t = NoDiario(id))
            t->Estado = EstadoTransacao::Emitida;
    GravaDiario();
    for (int i = 0; i < m_pendentes.size(); ++i) {
        Imprime(m_pendentes[i]);
        if (TransacaoDiario* t = NoDiario(m_idsPendentes[i]))
            t->Impressa = true;
        GravaDiario();
    }
    for (int i = 0; i < m_pendentes.size(); ++i) {
        if (!m_confirmadas[i] && m_pendentes[i].PrecisaConfirmacao() &&
            !Finaliza(QStringLiteral("CNF"), m_pendentes[i]))
            continue; // stays in the journal: confirmed at the next start
        RemoveDoDiario(m_idsPendentes[i]);
    }
    // The lists are cleared even when a CNF failed; those cards live on only in the journal.
    m_pendentes.clear();
    m_idsPendentes.clear();
    m_confirmadas.clear();
    if (OnDepoisConfirmarTransacoes)
        OnDepoisConfirmarTransacoes();
}

// ---------------------------------------------------------------- Crash recovery

bool ComponenteTEF::RecuperaTransacoes() {
    // Called directly without initialization, this loads the journal itself but leaves
    // m_inicializado unchanged.
    if (!m_inicializado) {
        if (!PreparaPastas())
            return false;
        m_diario = DiarioTEF(Config.ArquivoDiario);
        QString erro;
        if (!m_diario.Carrega(&erro))
            return Falha(QStringLiteral("Registro das transações TEF ilegível (%1): %2")
                             .arg(Config.ArquivoDiario, erro));
    }
    bool tudo = true;
    // The loop walks a copy because RemoveDoDiario changes m_diario.Transacoes during it.
    const QList<TransacaoDiario> transacoes = m_diario.Transacoes;
    for (const TransacaoDiario& t : transacoes) {
        if (m_idsPendentes.contains(t.Id))
            continue; // a card of the sale in progress
        RespostaTEF resposta{ArquivoTEF::Le(t.Resposta.toLatin1())};
        if (t.Estado == EstadoTransacao::Requisitada) {
            // A response that arrived while the checkout was down is adopted.
            const QString caminho = Localiza(Config.PastaResposta, Config.ArquivoResposta);
            QByteArray bytes;
            if (caminho.isEmpty() || !LeArquivo(caminho, bytes)) {
                RemoveDoDiario(t.Id); // never answered: not done
                continue;
            }
            resposta = RespostaTEF(ArquivoTEF::Le(bytes));
            // A response file is adopted only when it is complete, echoes this id and is approved;
            // otherwise the response files are cleared and the entry is dropped.
            if (!resposta.Arquivo.Completo() || resposta.ID() != t.Id || !resposta.Aprovada()) {
                ApagaArquivosResposta();
                RemoveDoDiario(t.Id);
                continue;
            }
            TransacaoDiario* registro = NoDiario(t.Id);
            registro->Resposta = QString::fromLatin1(resposta.Arquivo.Texto());
            registro->Estado = EstadoTransacao::Respondida;
            GravaDiario();
            ApagaArquivosResposta();
        }
        // The local copy still holds the old state, so an adopted response counts as issued only
        // when OnVendaEmitida returns 1 for its sale.
        bool emitida = t.Estado == EstadoTransacao::Emitida;
        if (!emitida && OnVendaEmitida)
            emitida = OnVendaEmitida(t.Venda) == 1;
        bool resolvida;
        if (emitida) {
            if (!t.Impressa)
                Imprime(resposta);
            // A sale that was issued keeps the card: it is resolved when already confirmed, when
            // no confirmation is needed, or when CNF succeeds.
            resolvida = t.Estado == EstadoTransacao::Confirmada || !resposta.PrecisaConfirmacao() ||
                        Finaliza(QStringLiteral("CNF"), resposta);
            if (resolvida)
                Mensagem(QStringLiteral("Transação TEF pendente confirmada: a venda foi concluída.\n") +
                         Resumo(resposta));
        } else {
            // A sale that was never issued has its card undone: a confirmed one is cancelled, an
            // unconfirmed one gets NCN.
            resolvida = Desfaz(resposta, t.Estado == EstadoTransacao::Confirmada);
        }
        if (resolvida)
            RemoveDoDiario(t.Id);
        // True only when every leftover transaction was resolved.
        tudo = tudo && resolvida;
    }
    return tudo;
}

} // namespace tef

/*
 * Implements the end-to-end helpers: key simulation routed to the focused control, control lookup
 * by object name, window listing, a person's actions (login, opening the cash session, paying,
 * answering questions), a child-process kill helper, and readers for the database and CF-e files.
 * Lookups and list choices throw std::runtime_error when a control or entry is missing, and
 * Roteiro turns that into a test failure. Every key goes through Alvo, so the focus a previous key
 * left decides where the next one lands.
 */
#include "FimAFim.h"

namespace fimafim {

QWidget& Alvo(QWidget& janela) {
    // Falls back to the window itself when none of its controls has the focus.
    QWidget* foco = janela.focusWidget();
    return foco ? *foco : janela;
}

void Tecla(QWidget& janela, int tecla, Qt::KeyboardModifiers modificadores, const QString& texto) {
    // The target is resolved once, so the release goes to the control that got the press even if
    // the press moved the focus.
    QWidget& alvo = Alvo(janela);
    QKeyEvent aperta(QEvent::KeyPress, tecla, modificadores, texto);
    QApplication::sendEvent(&alvo, &aperta);
    QKeyEvent solta(QEvent::KeyRelease, tecla, modificadores, texto);
    QApplication::sendEvent(&alvo, &solta);
}

void Digita(QWidget& janela, const QString& texto) {
    for (const QChar c : texto) {
        // Digits map to Qt::Key_0..Key_9. Other characters use the code point of their upper case,
        // so 'a' gives 0x41, which is Qt::Key_A, while the text keeps the original case.
        const int tecla = c.isDigit() ? Qt::Key_0 + c.digitValue() : c.toUpper().unicode();
        Tecla(janela, tecla, Qt::NoModifier, QString(c));
    }
}

QWidget& Controle(QWidget& janela, const char* nome) {
    auto* controle = janela.findChild<QWidget*>(nome);
    // A wrong name throws with the window's name instead of handing back a null reference.
    if (!controle)
        throw std::runtime_error(std::string("Controle ") + nome + " não encontrado em " +
                                 janela.objectName().toStdString());
    return *controle;
}

void Preenche(QWidget& janela, const char* campo, const QString& texto) {
    Controle(janela, campo).setFocus();
    // Ctrl+A selects what the control holds, so the typed text replaces it.
    Tecla(janela, Qt::Key_A, Qt::ControlModifier);
    Digita(janela, texto);
}

void Clica(QWidget& janela, const char* botao) {
    // Unchecked cast: the named control must be a button.
    static_cast<QAbstractButton&>(Controle(janela, botao)).click();
}

void Escolhe(QWidget& janela, const char* lista, const QString& entrada) {
    auto& combo = static_cast<QComboBox&>(Controle(janela, lista));
    combo.setFocus();
    Tecla(janela, Qt::Key_Home);
    // Home puts the list on its first entry, then Down is pressed at most count times until the
    // text matches; an entry at index 2 takes two Downs.
    for (int i = 0; i < combo.count() && combo.currentText() != entrada; ++i)
        Tecla(janela, Qt::Key_Down);
    if (combo.currentText() != entrada)
        throw std::runtime_error(("Sem \"" + entrada + "\" em " + lista).toStdString());
}

QString Texto(QWidget& janela, const char* nome) {
    QWidget& controle = Controle(janela, nome);
    if (auto* rotulo = qobject_cast<QLabel*>(&controle))
        return rotulo->text().trimmed();
    if (auto* campo = qobject_cast<QLineEdit*>(&controle))
        return campo->text().trimmed();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(&controle))
        return memo->toPlainText();
    return {};
}

int Linhas(QWidget& janela, const char* grade) {
    // The named control must be a QTableView with a model set.
    return static_cast<QTableView&>(Controle(janela, grade)).model()->rowCount();
}

QWidget* JanelaAberta(const QString& nome) {
    // Only visible top-level windows match, and the first match found is returned.
    for (QWidget* janela : QApplication::topLevelWidgets())
        if (janela->objectName() == nome && janela->isVisible())
            return janela;
    return nullptr;
}

QString NomeJanela(const QWidget& janela) {
    // Unnamed windows fall back to their class name, so failure messages still name them.
    return janela.objectName().isEmpty() ? janela.metaObject()->className() : janela.objectName();
}

QStringList JanelasVisiveis() {
    QStringList nomes;
    for (QWidget* janela : QApplication::topLevelWidgets())
        if (janela->isVisible())
            nomes << NomeJanela(*janela);
    return nomes;
}

void EntraComoGerente(QWidget& login) {
    Escolhe(login, "Login", "gerente");
    Preenche(login, "Senha", "1234");
    Tecla(login, Qt::Key_Return);
}

bool MataFilhoQuando(const QString& programa, const QString& filtro, const std::function<bool()>& pronto,
                     int pausaMs) {
    QProcessEnvironment ambienteFilho = QProcessEnvironment::systemEnvironment();
    // The child is this same test executable rerun with a gtest filter; the installation folder
    // reaches it through the environment.
    ambienteFilho.insert("PDV_FILHO_PASTA", programa);
    QProcess filho;
    filho.setProcessEnvironment(ambienteFilho);
    // The child's output is forwarded into this process's own console.
    filho.setProcessChannelMode(QProcess::ForwardedChannels);
    filho.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + filtro});
    if (!filho.waitForStarted(10000)) {
        ADD_FAILURE() << "o filho não iniciou";
        return false;
    }
    QElapsedTimer prazo;
    prazo.start();
    // Polls every 50 ms until pronto holds, the child exits, or 90 s pass.
    while (!pronto() && filho.state() == QProcess::Running && prazo.elapsed() < 90000)
        QThread::msleep(50);
    // The pause is taken even when the child has already ended; only a child still running is
    // killed.
    QThread::msleep(pausaMs);
    const bool vivo = filho.state() == QProcess::Running;
    if (vivo)
        ::kill(static_cast<pid_t>(filho.processId()), SIGKILL);
    // Waiting after SIGKILL collects the child before the QProcess goes out of scope.
    if (!filho.waitForFinished(10000))
        ADD_FAILURE() << "o filho não terminou";
    return vivo;
}

std::function<void(QWidget&)> AbreCaixa(const QString& fundo) {
    // fundo is captured by value, so the returned step can outlive the caller's string.
    return [fundo](QWidget& abertura) {
        Escolhe(abertura, "Login", "gerente");
        Preenche(abertura, "Senha", "1234");
        Preenche(abertura, "FundoCaixa", fundo);
        Tecla(abertura, Qt::Key_F12);
    };
}

std::function<void(QWidget&)> Responde(QString& mensagem) {
    // mensagem is captured by reference: the string must outlive the script that plays this step.
    return [&mensagem](QWidget& pergunta) {
        mensagem = Texto(pergunta, "mensagemPergunta");
        Tecla(pergunta, Qt::Key_Return);
    };
}

void Codigo(QWidget& caixa, const QString& codigo) {
    Digita(caixa, codigo);
    Tecla(caixa, Qt::Key_Return);
}

QString EtiquetaDePeso(const QString& codigoBalanca, int gramas) {
    const QString corpo =
        "2" + codigoBalanca.rightJustified(6, '0') + QString::number(gramas).rightJustified(5, '0');
    return corpo + QString::number(DigitoVerificadorGtin(corpo));
}

void Paga(QWidget& pagamento, const QString& forma, const QString& valor) {
    Escolhe(pagamento, "ComboTipoPagamento", forma);
    Tecla(pagamento, Qt::Key_Return);
    Preenche(pagamento, "EditValorPago", valor);
    Tecla(pagamento, Qt::Key_Return);
    // After the amount, the focus must land on the confirmation's yes button; otherwise the step
    // throws.
    if (pagamento.focusWidget() != &Controle(pagamento, "botaoSim"))
        throw std::runtime_error("Sem a pergunta de confirmação do valor " + valor.toStdString());
    Tecla(pagamento, Qt::Key_Return);
}

QString BibliotecaEmulador() {
    // The emulator is located relative to the test executable's directory.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           "/../tools/satemulador/libsatemulador.so");
}

QVariant Valor(const QString& sql, const QVariantList& valores) {
    QSqlQuery q(FDataModuleConexao().Conexao());
    q.prepare(sql);
    // Values are bound positionally, in list order.
    for (const QVariant& v : valores)
        q.addBindValue(v);
    // A failed query or an empty result is reported as a failure and yields an invalid QVariant;
    // otherwise the first column of the first row is returned.
    if (!q.exec() || !q.next()) {
        ADD_FAILURE() << sql.toStdString();
        return {};
    }
    return q.value(0);
}

QByteArray Conteudo(const QString& arquivo) {
    QFile f(arquivo);
    // An unreadable file gives an empty array, the same as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

ArquivoCFe LeCFe(const QByteArray& conteudo) {
    ArquivoCFe cfe;
    QXmlStreamReader xml(conteudo);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // Only start elements are examined. The key comes from infCFe's Id attribute, and only the
        // first xNome is kept as the issuer.
        if (xml.name() == u"infCFe")
            cfe.chave = xml.attributes().value("Id").toString();
        else if (xml.name() == u"vCFe")
            cfe.total = xml.readElementText();
        else if (xml.name() == u"xNome" && cfe.emitente.isEmpty())
            cfe.emitente = xml.readElementText();
        else if (xml.name() == u"cRegTrib")
            cfe.regime = xml.readElementText();
    }
    // Empty input counts as invalid even though it raises no XML error.
    cfe.valido = !xml.hasError() && !conteudo.isEmpty();
    return cfe;
}

} // namespace fimafim

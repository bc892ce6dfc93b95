/*
 * Implements the program's user interactions with Qt widgets: questions, text and file prompts, a
 * non-blocking status window with progress, modal screens, and a capture of the active window.
 * Screens are QObjects whose dialogs come from factories registered by class name in a static map.
 * AbreTelaModal looks up the factory, runs the dialog and reads the screen's result. Dialogs are
 * parented to the active modal widget, or else to the active window.
 */
#include "gui/app/InteracaoQt.h"

#include "Util/Tela.h"
#include "app/TFSplash.h"
#include "gui/app/TFrmPergunta.h"

#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMap>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {

// A function-local static, so registration from static initialisers in other files finds the map
// already built.
QMap<QString, InteracaoQt::FabricaTela>& Registro() {
    static QMap<QString, InteracaoQt::FabricaTela> registro;
    return registro;
}

QWidget* JanelaAtiva() {
    QWidget* janela = QApplication::activeModalWidget();
    return janela ? janela : QApplication::activeWindow();
}

} // namespace

// The status window: a title, a text and a progress bar, shown without blocking.
class JanelaStatus : public QDialog {
public:
    JanelaStatus() : QDialog(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint) {
        setObjectName("JanelaStatus");
        auto* layout = new QVBoxLayout(this);
        texto = new QLabel(this);
        texto->setMinimumWidth(360);
        texto->setWordWrap(true);
        barra = new QProgressBar(this);
        barra->setVisible(false);
        layout->addWidget(texto);
        layout->addWidget(barra);
    }
    QLabel* texto;
    QProgressBar* barra;
};

InteracaoQt::InteracaoQt() = default;
InteracaoQt::~InteracaoQt() {
    delete m_status;
}

// A later registration for the same class name replaces the earlier factory. The constant true
// lets callers register from a static initialiser.
bool InteracaoQt::RegistraTela(const QString& classe, FabricaTela fabrica) {
    Registro().insert(classe, std::move(fabrica));
    return true;
}

bool InteracaoQt::TelaRegistrada(const QString& classe) {
    return Registro().contains(classe);
}

bool InteracaoQt::ExibePergunta(const JanelaPergunta& janela) {
    TFrmPergunta dialogo(janela, JanelaAtiva());
    return dialogo.exec() == QDialog::Accepted;
}

// The status window is created on first use and only hidden between uses. processEvents makes the
// new text paint while the caller goes on working on the GUI thread.
void InteracaoQt::ExibeStatus(const QString& titulo, const QString& texto, bool exibe) {
    if (!exibe) {
        if (m_status)
            m_status->hide();
        return;
    }
    if (!m_status)
        m_status = new JanelaStatus;
    m_status->setWindowTitle(titulo);
    m_status->texto->setText(texto);
    m_status->show();
    m_status->raise();
    QApplication::processEvents();
}

// Progress goes to the splash screen while one is set, otherwise to the status window's bar. The
// bar is shown only when maximo is above zero. With neither window, nothing happens.
void InteracaoQt::Progresso(int posicao, int maximo) {
    if (m_splash) {
        m_splash->DefineProgresso(posicao, maximo);
        return;
    }
    if (!m_status)
        return;
    m_status->barra->setVisible(maximo > 0);
    m_status->barra->setMaximum(maximo);
    m_status->barra->setValue(posicao);
    QApplication::processEvents();
}

std::optional<QString> InteracaoQt::PedeTexto(const QString& titulo, const QString& rotulo,
                                              const QString& inicial, bool senha) {
    bool ok = false;
    const QString texto = QInputDialog::getText(
        JanelaAtiva(), titulo, rotulo, senha ? QLineEdit::Password : QLineEdit::Normal, inicial, &ok);
    if (!ok)
        return std::nullopt;
    return texto;
}

QString InteracaoQt::EscolheArquivo(const QString& titulo, const QString& filtro, const QString& inicial,
                                    bool salvar) {
    return salvar ? QFileDialog::getSaveFileName(JanelaAtiva(), titulo, inicial, filtro)
                  : QFileDialog::getOpenFileName(JanelaAtiva(), titulo, inicial, filtro);
}

QString InteracaoQt::EscolhePasta(const QString& titulo, const QString& inicial) {
    return QFileDialog::getExistingDirectory(JanelaAtiva(), titulo, inicial);
}

// Throws logic_error when the screen's class has no factory. WA_DeleteOnClose is turned off so the
// dialog outlives exec and is deleted here. A Tela's Fechada signal closes the dialog with its
// code. For a Tela, its ModalResult is returned instead of exec's, with mrNone counted as
// mrCancel.
int InteracaoQt::AbreTelaModal(QObject& tela) {
    const QString classe = tela.metaObject()->className();
    const auto fabrica = Registro().constFind(classe);
    if (fabrica == Registro().constEnd())
        throw std::logic_error(("Nenhuma janela registrada para a tela " + classe).toStdString());
    QPointer<QDialog> dialogo = (*fabrica)(tela, JanelaAtiva());
    dialogo->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* vm = qobject_cast<Tela*>(&tela);
    if (vm)
        QObject::connect(vm, &Tela::Fechada, dialogo, [dialogo](int resultado) { dialogo->done(resultado); });
    const int resultado = dialogo->exec();
    delete dialogo;
    if (!vm)
        return resultado;
    return vm->ModalResult() == Tela::mrNone ? int(Tela::mrCancel) : vm->ModalResult();
}

// JPEG bytes of the active window at the given quality; empty when no window is active.
QByteArray InteracaoQt::CapturaJanela(int qualidade) {
    QWidget* janela = JanelaAtiva();
    if (!janela)
        return {};
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    janela->grab().toImage().save(&buffer, "JPG", qualidade);
    return jpeg;
}

void InteracaoQt::ProcessaMensagens() {
    QApplication::processEvents();
}

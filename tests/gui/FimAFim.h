// What the end-to-end tests share: the keyboard, the script of windows, the time limit,
// the demo installation and the fixtures that run the program in its real window.
#pragma once

#include "SefazLocal.h"
#include "SimuladorTEF.h"
#include "Util/Relogio.h"
#include "app/Contexto.h"
#include "app/Inicializacao.h"
#include "app/InstalacaoDemo.h"
#include "app/InstanciaUnica.h"
#include "config/ArquivoIni.h"
#include "config/TFDataModuleConexao.h"
#include "config/TParametrosSistema.h"
#include "etiqueta/Gtin.h"
#include "fiscal/EmissorFiscal.h"
#include "fiscal/InutilizacaoNFCe.h"
#include "fiscal/SefazNFCe.h"
#include "fiscal/VendaFiscal.h"
#include "fiscal/XMLBanco.h"
#include "gui/app/InteracaoQt.h"
#include "gui/app/SplashView.h"
#include "gui/app/Telas.h"
#include "persistence/vo/TNfeCabecalhoVO.h"
#include "platform/nfe/LeituraNFe.h"
#include "tables/TFrmMesas.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QXmlStreamReader>
#include <QtTest/QTest>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <signal.h>
#include <thread>
#include <unistd.h>

namespace fimafim {

// A window that does not come up within this time fails the run and everything open is closed.
inline constexpr int EsperaJanelaMs = 20000;
// Past this the event loop itself is stuck (a call that never returns): the process ends.
inline constexpr std::chrono::seconds LimiteDoProcesso(150);

// ------------------------------------------------------------------ the keyboard

// Keys go to the control that has the focus in the window, as the keyboard's do.
QWidget& Alvo(QWidget& janela);

void Tecla(QWidget& janela, int tecla, Qt::KeyboardModifiers modificadores = Qt::NoModifier,
           const QString& texto = {});

void Digita(QWidget& janela, const QString& texto);

QWidget& Controle(QWidget& janela, const char* nome);

// Moves to a control (as a click on it would) and types over what it holds.
void Preenche(QWidget& janela, const char* campo, const QString& texto);

void Clica(QWidget& janela, const char* botao);

// A closed list is gone through with the arrow keys until the entry is on.
void Escolhe(QWidget& janela, const char* lista, const QString& entrada);

QString Texto(QWidget& janela, const char* nome);

int Linhas(QWidget& janela, const char* grade);

QWidget* JanelaAberta(const QString& nome);

QString NomeJanela(const QWidget& janela);

QStringList JanelasVisiveis();

// ------------------------------------------------------------------ the script

// One step: when the modal window named `janela` is on top, `acao` runs on it.
struct Passo {
    QString janela;
    std::function<void(QWidget&)> acao;
};

// Plays the steps against the modal windows as they come up, from a timer, while the
// program runs its own modal loops. A key that opens another window runs that window's
// loop inside the step, so the next step plays in there; a window already inside a step
// gets no other one until that step is done. A window that does not come up in time
// fails the script, and from then on every window that is on top is closed.
class Roteiro {
public:
    explicit Roteiro(QList<Passo> passos) : m_passos(std::move(passos)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Verifica(); });
        m_timer.start(20);
        m_espera.start();
    }

    bool Concluido() const { return m_passos.isEmpty() && !m_desistiu; }
    QString Caminho() const { return m_vistas.join(" → "); }

private:
    void Verifica() {
        QWidget* ativa = QApplication::activeModalWidget();
        if (!ativa || m_agendado)
            return;
        const QString nome = NomeJanela(*ativa);
        Registra(*ativa);
        const bool emUso = m_emUso.contains(ativa);
        if (!emUso && !m_passos.isEmpty() && ativa->isVisible() && nome == m_passos.first().janela) {
            // Played from a posted call: a timer is not fired again while its own slot
            // runs, and the step may run the loop of the next window.
            m_agendado = true;
            QMetaObject::invokeMethod(
                &m_timer,
                [this, janela = QPointer<QWidget>(ativa)] {
                    m_agendado = false;
                    if (janela)
                        Executa(*janela);
                },
                Qt::QueuedConnection);
            return;
        }
        if (m_desistiu || m_espera.elapsed() > EsperaJanelaMs)
            Desiste(*ativa);
    }

    // The path of windows, with the text of each question, for the failure messages.
    void Registra(QWidget& ativa) {
        if (m_ultima == &ativa)
            return;
        m_ultima = &ativa;
        auto* mensagem = ativa.findChild<QLabel*>("mensagemPergunta");
        m_vistas << NomeJanela(ativa) + (mensagem ? "(\"" + mensagem->text() + "\")" : QString());
    }

    void Executa(QWidget& janela) {
        const Passo passo = m_passos.takeFirst();
        m_espera.restart();
        m_emUso << &janela;
        // the window on top has the keyboard, as the window manager gives it
        janela.activateWindow();
        try {
            passo.acao(janela);
        } catch (const std::exception& erro) {
            ADD_FAILURE() << "Passo em " << passo.janela.toStdString() << ": " << erro.what();
            m_passos.clear();
            m_desistiu = true;
        }
        m_emUso.removeAll(QPointer<QWidget>(&janela));
        m_espera.restart();
    }

    void Desiste(QWidget& ativa) {
        if (!m_passos.isEmpty()) {
            ADD_FAILURE() << "A janela " << m_passos.first().janela.toStdString()
                          << " não abriu; aberta: " << NomeJanela(ativa).toStdString();
            m_passos.clear();
        }
        m_desistiu = true;
        if (auto* dialogo = qobject_cast<QDialog*>(&ativa))
            dialogo->done(QDialog::Rejected);
    }

    QList<Passo> m_passos;
    QList<QPointer<QWidget>> m_emUso;
    QTimer m_timer;
    QElapsedTimer m_espera;
    QStringList m_vistas;
    QPointer<QWidget> m_ultima;
    bool m_agendado = false;
    bool m_desistiu = false;
};

// Ends the process when the run is not over in time: a call that never returns would
// otherwise hold the whole test program.
class LimiteDeTempo {
public:
    LimiteDeTempo()
        : m_vigia([this] {
              std::unique_lock trava(m_mutex);
              if (!m_fim.wait_for(trava, LimiteDoProcesso, [this] { return m_encerrado; })) {
                  std::fprintf(stderr, "FimAFim: a execução passou de %lld s; o processo foi encerrado.\n",
                               static_cast<long long>(LimiteDoProcesso.count()));
                  std::fflush(stderr);
                  _exit(1);
              }
          }) {}
    ~LimiteDeTempo() {
        {
            std::lock_guard trava(m_mutex);
            m_encerrado = true;
        }
        m_fim.notify_all();
        m_vigia.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_fim;
    bool m_encerrado = false;
    std::thread m_vigia;
};

// ------------------------------------------------------------------ what a person does

void EntraComoGerente(QWidget& login);

// Runs this program's tests matching `filtro` as a child on the installation `programa`
// (PDV_FILHO_PASTA) and kills it (SIGKILL) `pausaMs` after `pronto` holds (waited for at most
// 90 s); false when the child ended by itself first.
bool MataFilhoQuando(const QString& programa, const QString& filtro, const std::function<bool()>& pronto,
                     int pausaMs);

// The opening of the cash session by the manager with this float.
std::function<void(QWidget&)> AbreCaixa(const QString& fundo = QStringLiteral("100,00"));

// Reads the question window's text and answers it with its first button.
std::function<void(QWidget&)> Responde(QString& mensagem);

void Codigo(QWidget& caixa, const QString& codigo);

// A weighed-item label for the demo mask 2CCCCCCPPPPPD.
QString EtiquetaDePeso(const QString& codigoBalanca, int gramas);

// A payment line: the form chosen in the list, the amount typed, confirmed on the panel.
void Paga(QWidget& pagamento, const QString& forma, const QString& valor);

// ------------------------------------------------------------------ the installation

QString BibliotecaEmulador();

QVariant Valor(const QString& sql, const QVariantList& valores = {});

QByteArray Conteudo(const QString& arquivo);

// A CF-e file read through: whether it is well-formed, its key and its total.
struct ArquivoCFe {
    bool valido = false;
    QString chave;
    QString total;
    QString emitente, regime; // emit/xNome, emit/cRegTrib
};

ArquivoCFe LeCFe(const QByteArray& conteudo);

class FimAFim : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_pasta.isValid());
        ASSERT_TRUE(QFileInfo::exists(BibliotecaEmulador())) << BibliotecaEmulador().toStdString();
        qputenv("SATEMULADOR_PASTA", QFile::encodeName(m_pasta.filePath("emulador")));
        QDir().mkpath(m_pasta.filePath("emulador"));
        qputenv("PDV_JANELA", "1");
        RegistraTelas();
        m_programa = m_pasta.filePath("pdv") + "/";
        m_contexto = std::make_unique<Contexto>(m_programa, m_interacao, m_relogio);
        // the demo activates the SAT with the store's data and binds it to the checkout software
        const QStringList saida = CriaInstalacaoDemo(m_programa, BibliotecaEmulador());
        ASSERT_TRUE(saida.contains("SAT: Ativado corretamente; Assinatura do AC registrada"))
            << saida.join('\n').toStdString();
    }

    void TearDown() override {
        FDataModuleConexao().Desconectar();
        m_contexto.reset();
        qunsetenv("PDV_JANELA");
        qunsetenv("SATEMULADOR_PASTA");
    }

    // The program's start-up, as main() wires it, until the sale screen closes.
    Inicializacao::Resultado ExecutaPrograma() {
        InstanciaUnica instancia(m_programa);
        Inicializacao inicio;
        inicio.SemPausas = true;
        LigaJanelaSplash(inicio, m_interacao);
        return inicio.Executa(instancia);
    }

    QString Impresso() const { return QString::fromLatin1(Conteudo(m_programa + "Impressoes/cupom.txt")); }

    LimiteDeTempo m_limite; // first: it also watches the set-up
    QTemporaryDir m_pasta;
    QString m_programa;
    InteracaoQt m_interacao;
    Relogio m_relogio;
    std::unique_ptr<Contexto> m_contexto;
};

// The demo made for NFC-e: the program starts the local SEFAZ of its installation itself.
class FimAFimNFCe : public FimAFim {
protected:
    void SetUp() override {
        qputenv("PDV_DEMO_FISCAL", "NFCE");
        FimAFim::SetUp();
        qunsetenv("PDV_DEMO_FISCAL");
        QSettings param(m_programa + "PARAM.ini", QSettings::IniFormat);
        param.setValue("SEFAZ/Simulador", SefazLocal::Programa());
        param.setValue("SEFAZ/TempoResposta", 3000);
        param.sync();
        // the internet check is the machine's: left out, as the installation's switch allows
        QFile(m_programa + "desabilita.txt").open(QIODevice::WriteOnly);
    }
    void TearDown() override {
        const qint64 pid = Conteudo(m_programa + "SEFAZ/simulador.pid").trimmed().toLongLong();
        if (pid > 0)
            ::kill(pid_t(pid), SIGKILL);
        FimAFim::TearDown();
    }
    void Falhas(const QString& linha) {
        QFile f(m_programa + "SEFAZ/controle.txt");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(linha.toUtf8());
    }
};

} // namespace fimafim

#pragma once

#include "Util/Interacao.h"

#include <QString>
#include <functional>

class QDialog;
class QObject;
class QWidget;
class TFSplash;
class JanelaStatus;

// Interacao with Qt dialogs. Modal screens are found in a registry of views by
// the class name of their view-model; a view registers itself with one line:
//     PDV_REGISTRA_TELA(TFConfigConexao, ConfigConexaoView)
// (the view class takes the view-model by reference and a parent widget), and the
// program refers to it with PDV_USA_TELA(View) in RegistraTelas.
class InteracaoQt : public Interacao {
public:
    using FabricaTela = std::function<QDialog*(QObject& tela, QWidget* pai)>;

    InteracaoQt();
    ~InteracaoQt() override;

    static bool RegistraTela(const QString& classe, FabricaTela fabrica);
    static bool TelaRegistrada(const QString& classe);

    // While a splash window is up, Progresso drives its bar.
    void DefineSplash(TFSplash* splash) { m_splash = splash; }

    bool ExibePergunta(const JanelaPergunta& janela) override;
    void ExibeStatus(const QString& titulo, const QString& texto, bool exibe) override;
    void Progresso(int posicao, int maximo) override;
    std::optional<QString> PedeTexto(const QString& titulo, const QString& rotulo, const QString& inicial,
                                     bool senha) override;
    QString EscolheArquivo(const QString& titulo, const QString& filtro, const QString& inicial,
                           bool salvar) override;
    QString EscolhePasta(const QString& titulo, const QString& inicial) override;
    int AbreTelaModal(QObject& tela) override;
    QByteArray CapturaJanela(int qualidade) override;
    void ProcessaMensagens() override;

private:
    TFSplash* m_splash = nullptr;
    JanelaStatus* m_status = nullptr;
};

#define PDV_REGISTRA_TELA(ViewModel, View)                                                                   \
    namespace {                                                                                              \
    const bool registro_##View = InteracaoQt::RegistraTela(#ViewModel, [](QObject& tela, QWidget* pai) {     \
        return static_cast<QDialog*>(new View(static_cast<ViewModel&>(tela), pai));                          \
    });                                                                                                      \
    }                                                                                                        \
    void PdvTela_##View() {}

// pdvgui is a static library: a view's registration is linked only when something
// refers to its file. The program names its views with this line (inside a function).
#define PDV_USA_TELA(View)                                                                                   \
    void PdvTela_##View();                                                                                   \
    PdvTela_##View()

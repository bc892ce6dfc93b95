#pragma once

#include <QDialog>
#include <functional>
#include <vector>

class QComboBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QTabWidget;
class QWidget;
class TFrmConfiguracoes;

// The settings window: one tab per group of settings, bound to TFrmConfiguracoes by
// column name. The SAT and NFC-e service commands are shown, not yet available here.
class ConfiguracoesView : public QDialog {
    Q_OBJECT
public:
    explicit ConfiguracoesView(TFrmConfiguracoes& tela, QWidget* pai = nullptr);

protected:
    void keyPressEvent(QKeyEvent* evento) override;

private:
    QWidget* AbaSat();
    QWidget* AbaNfce();
    QWidget* AbaTef();
    QWidget* AbaImpressao();
    QWidget* AbaDav();
    QWidget* AbaScript();
    QWidget* Aplicacao();

    // Controls bound to a column; each registers how it is refreshed.
    QWidget* Texto(const char* coluna, bool senha = false);
    QWidget* TextoLongo(const char* coluna);
    QWidget* Escolha(const char* coluna);
    QWidget* Marca(const char* coluna, const QString& rotulo);
    QWidget* Numero(const char* coluna);
    QWidget* ComBotao(QWidget* campo, QWidget* botao);
    QWidget* Botao(const QString& texto, std::function<void()> acao);
    QWidget* Indisponivel(const QString& texto);
    QComboBox* Impressoras();

    void Atualiza();
    void AtualizaLogotipo();
    void AtualizaFormasDav();

    TFrmConfiguracoes& m_tela;
    QTabWidget* m_abas;
    QGroupBox* m_grupoEscPos = nullptr;
    QWidget* m_mm = nullptr;
    QWidget* m_sslType = nullptr;
    QLabel* m_logotipo = nullptr;
    QString m_logotipoMostrado;
    QLabel* m_certificado = nullptr;
    QListWidget* m_formasDav = nullptr;
    QPlainTextEdit* m_script = nullptr;
    std::vector<std::function<void()>> m_atualizacoes;
    int m_abaDav = -1;
    QString m_focoAplicado;
};

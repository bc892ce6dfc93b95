#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTime>
#include <QTimer>
#include <functional>
#include <memory>

class DispositivosCaixa;
class ExecucaoIntegracao;
class TNfeCabecalhoVO;
class TFCaixa;

// The commands of the sale screen: its keys, the panel of function buttons, the
// rights that guard some commands, the menus, the administrator popup menu, the
// footer and the timers. The timers' ticks are public so that tests drive them with
// the injectable clock instead of waiting.
class ComandosCaixa : public QObject {
    Q_OBJECT
public:
    // The rights of the operator that guard commands.
    enum class Direito { F8, F9, F10, MFF8 };
    // The entries of the administrator popup menu.
    enum class EntradaAdministrador { ApagarCadastros, ApagarOperadores, ConfiguracoesPDV };

    static constexpr int SegundosIntegracaoInicial = 30;
    static constexpr int SegundosIntegracaoSeguinte = 15;
    static constexpr int SegundosIntegracaoInicia = 5;
    static constexpr int SegundosPreVendaPadrao = 5;

    explicit ComandosCaixa(TFCaixa& caixa);
    ~ComandosCaixa() override;

    // The captions of the panel of function buttons, in order, and their keys.
    static const QList<QPair<QString, int>>& BotoesFuncao();
    // The captions of the administrator popup menu, in the order of EntradaAdministrador.
    static QStringList EntradasAdministrador();
    // The commemorative text of a day; empty when the day has none.
    static QString TextoDataComemorativa(const QDate& dia);

    DispositivosCaixa& Dispositivos() { return *m_dispositivos; }

    // Shows the sale screen: footer, session objects, idle look, devices, title and timers.
    void FormShow();
    bool TeclaPressionada(int tecla, Qt::KeyboardModifiers modificadores);

    // True when the command guarded by `direito` may run: the operator has it, or a
    // manager with it logs in (each refusal shows its message).
    bool GuardaDeDireito(Direito direito);

    // Removes the selected item (Del, or the remove button), guarded by the right F8.
    void RemoveItemSelecionado();

    void MenuPrincipal(); // F2
    void MenuOperacoes(); // F3
    void StatusFiscal();  // F4
    void Mesas();         // F11
    void SairDoSistema(); // F12
    // Restores the status line, MenuAberto snNao, the sale controls and the focus.
    void FechaMenu();

    // An entry of the administrator popup menu, after the daily password.
    void MenuAdministrador(EntradaAdministrador entrada);
    // A click on the integration label shows its text.
    void ClicaIntegracao();

    // The footer clock: time and long date.
    void AtualizaRelogio();

    // Ticks of the timers.
    void TickRelogio();
    void TickMovimentoAberto();
    void TickIntegracao();
    void TickPreVenda();

    // Started by the integration countdown; the integration thread reports back through
    // EstadoIntegracao and IntegracaoConcluida. By default a run of the integration thread;
    // unset: the countdown stops with a notice in the integration label.
    std::function<void()> IniciaIntegracao;
    ExecucaoIntegracao& Integracao() { return *m_integracao; }
    void EstadoIntegracao(const QString& estado);
    // The countdown stops while offline notes are sent, and starts again at `segundos`.
    void PausaIntegracao() { m_timerIntegracao.stop(); }
    void RetomaIntegracao(int segundos) {
        m_segundosIntegracao = segundos;
        m_timerIntegracao.start();
    }
    void IntegracaoConcluida();

    int SegundosIntegracao() const { return m_segundosIntegracao; }
    int SegundosPreVenda() const { return m_segundosPreVenda; }
    bool RelogioAtivo() const { return m_relogio.isActive(); }
    bool TimerIntegracaoAtivo() const { return m_timerIntegracao.isActive(); }
    bool TimerPreVendaAtivo() const { return m_timerPreVenda.isActive(); }
    bool TimerMovimentoAtivo() const { return m_timerMovimento.isActive(); }

    // Pauses of the automatic pre-sale finalisation (after loading, after each sale).
    int EsperaCarregaPreVendaMs = 250;
    int EsperaEntrePreVendasMs = 500;

private:
    void ExecutaGuardado(Direito direito, const std::function<void()>& comando);
    bool MoveLinha(int passo);
    bool LoginGerente(const QString& falha);
    bool SenhaDiaria();
    void AbreConfiguracoes();
    void ProcessaPreVendas();
    bool FinalizaPreVenda(int npv);
    void GravaPagamentos(const TNfeCabecalhoVO& venda);
    int LeDavTempo() const;
    void Espera(int ms);
    void EncerraAplicacao();

    TFCaixa& m_caixa;
    std::unique_ptr<DispositivosCaixa> m_dispositivos;
    std::unique_ptr<ExecucaoIntegracao> m_integracao;
    QTimer m_relogio;
    QTimer m_timerMovimento;
    QTimer m_timerIntegracao;
    QTimer m_timerPreVenda;
    // Only a session found open when the screen was shown is confirmed by the start-up timer.
    bool m_movimentoNaPartida = false;
    int m_segundosIntegracao = SegundosIntegracaoInicial;
    int m_segundosPreVenda = SegundosPreVendaPadrao;
    QTime m_ultimoTickRelogio;
};

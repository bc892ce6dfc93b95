#pragma once

#include <QString>
#include <functional>
#include <memory>

class Interacao;
class Relogio;
class TFDataModule;
class TFDataModuleConexao;
class TParametrosSistema;
class TSessaoUsuario;
struct TPermissoesUsuario;

// The one application context: owns the program-wide objects the rules reach
// through the accessors below. main() creates it; each test creates its own.
// Only one exists at a time.
class Contexto {
public:
    // `pastaPrograma` is the installation folder; a trailing "/" is added when missing.
    Contexto(const QString& pastaPrograma, Interacao& interacao, Relogio& relogio);
    ~Contexto();
    Contexto(const Contexto&) = delete;
    Contexto& operator=(const Contexto&) = delete;

    static Contexto& Atual();
    static bool Existe();

    const QString& PastaPrograma() const { return m_pastaPrograma; }
    Interacao& GetInteracao() { return m_interacao; }
    Relogio& GetRelogio() { return m_relogio; }

    TFDataModule& DataModule();
    TFDataModuleConexao& DataModuleConexao();
    TParametrosSistema& Parametros();
    TSessaoUsuario& Sessao();
    TPermissoesUsuario& Permissoes();

    // Shows (true) or hides the desktop around the program: the main window leaves or
    // takes the full screen. Set by main(); tests may record the calls.
    std::function<void(bool exibe)> BarraTarefas;

private:
    QString m_pastaPrograma;
    Interacao& m_interacao;
    Relogio& m_relogio;
    std::unique_ptr<TParametrosSistema> m_parametros;
    std::unique_ptr<TFDataModule> m_dataModule;
    std::unique_ptr<TFDataModuleConexao> m_dataModuleConexao;
    std::unique_ptr<TSessaoUsuario> m_sessao;
    std::unique_ptr<TPermissoesUsuario> m_permissoes;
};

// The program-wide instances, by the names the rules use.
QString PastaPrograma();
Interacao& GetInteracao();
Relogio& GetRelogio();
TFDataModule& FDataModule();
TFDataModuleConexao& FDataModuleConexao();
TParametrosSistema& ParametrosSistema();
TSessaoUsuario& GetSessao();
TPermissoesUsuario& PermissoesUsuario();
void ExibeBarraTarefas(bool exibe);

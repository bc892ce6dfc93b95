/*
 * Holds the one application context behind a file-level pointer: the constructor registers itself
 * there and the destructor clears it, and the free functions at the end reach every program-wide
 * object through Contexto::Atual(). Parameters and permissions are made at construction, while the
 * data modules and the session are made on first access. With no context alive, every accessor
 * throws std::logic_error.
 */
#include "app/Contexto.h"

#include "config/TFDataModule.h"
#include "config/TFDataModuleConexao.h"
#include "config/TParametrosSistema.h"
#include "persistence/TSessaoUsuario.h"

#include <stdexcept>

namespace {
Contexto* g_atual = nullptr;
}

Contexto::Contexto(const QString& pastaPrograma, Interacao& interacao, Relogio& relogio)
    : m_pastaPrograma(pastaPrograma.endsWith('/') ? pastaPrograma : pastaPrograma + '/'),
      m_interacao(interacao), m_relogio(relogio) {
    // A second context while one lives throws before registering, leaving the first one in place.
    if (g_atual)
        throw std::logic_error("Já existe um contexto da aplicação");
    g_atual = this;
    m_parametros = std::make_unique<TParametrosSistema>();
    m_permissoes = std::make_unique<TPermissoesUsuario>();
}

Contexto::~Contexto() {
    // Explicit resets fix the teardown order (session, connection module, data module, parameters,
    // permissions) and run while the global pointer is still set, so any destructor that reaches
    // the context through the free functions still finds it; the pointer is cleared last.
    m_sessao.reset();
    m_dataModuleConexao.reset();
    m_dataModule.reset();
    m_parametros.reset();
    m_permissoes.reset();
    g_atual = nullptr;
}

Contexto& Contexto::Atual() {
    if (!g_atual)
        throw std::logic_error("Nenhum contexto da aplicação foi criado");
    return *g_atual;
}

bool Contexto::Existe() {
    return g_atual != nullptr;
}

TFDataModule& Contexto::DataModule() {
    if (!m_dataModule)
        m_dataModule = std::make_unique<TFDataModule>();
    return *m_dataModule;
}

TFDataModuleConexao& Contexto::DataModuleConexao() {
    if (!m_dataModuleConexao)
        m_dataModuleConexao = std::make_unique<TFDataModuleConexao>();
    return *m_dataModuleConexao;
}

// No null check here: these two are created in the constructor and live until the destructor.
TParametrosSistema& Contexto::Parametros() {
    return *m_parametros;
}
TPermissoesUsuario& Contexto::Permissoes() {
    return *m_permissoes;
}

TSessaoUsuario& Contexto::Sessao() {
    if (!m_sessao)
        m_sessao = std::make_unique<TSessaoUsuario>();
    return *m_sessao;
}

QString PastaPrograma() {
    return Contexto::Atual().PastaPrograma();
}
Interacao& GetInteracao() {
    return Contexto::Atual().GetInteracao();
}
Relogio& GetRelogio() {
    return Contexto::Atual().GetRelogio();
}
TFDataModule& FDataModule() {
    return Contexto::Atual().DataModule();
}
TFDataModuleConexao& FDataModuleConexao() {
    return Contexto::Atual().DataModuleConexao();
}
TParametrosSistema& ParametrosSistema() {
    return Contexto::Atual().Parametros();
}
TSessaoUsuario& GetSessao() {
    return Contexto::Atual().Sessao();
}
TPermissoesUsuario& PermissoesUsuario() {
    return Contexto::Atual().Permissoes();
}

void ExibeBarraTarefas(bool exibe) {
    // An unset hook makes this a no-op.
    if (Contexto::Atual().BarraTarefas)
        Contexto::Atual().BarraTarefas(exibe);
}

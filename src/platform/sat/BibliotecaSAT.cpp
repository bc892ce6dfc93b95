/*
 * Loads a manufacturer's SAT library with dlopen and resolves each function of the standard table
 * into an array indexed by the FuncaoSAT value. Executa takes a ChamadaSAT, looks up its pointer,
 * casts it to the C signature of that function, passes the parameters by position and turns the
 * returned C string into a QString. A mutex serialises every call, and the library handle stays
 * open from a successful constructor until the destructor.
 */
#include "platform/sat/BibliotecaSAT.h"

#include "platform/sat/ErroSAT.h"

#include <QFileInfo>
#include <QStringDecoder>
#include <dlfcn.h>

namespace {

using FnSessao = char* (*)(int);
using FnCodigo = char* (*)(int, char*);
using FnTexto = char* (*)(int, char*, char*);
using FnDoisTextos = char* (*)(int, char*, char*, char*);
using FnAtivar = char* (*)(int, int, char*, char*, int);
using FnNumeroSessao = char* (*)(int, char*, int);
using FnTrocarCodigo = char* (*)(int, char*, int, char*, char*);

// The constructor resolves only the functions listed here; a function left out keeps a null
// pointer, and Funcao throws when it is called.
constexpr FuncaoSAT Todas[] = {
    FuncaoSAT::AtivarSAT,
    FuncaoSAT::ComunicarCertificadoICPBRASIL,
    FuncaoSAT::EnviarDadosVenda,
    FuncaoSAT::CancelarUltimaVenda,
    FuncaoSAT::ConsultarSAT,
    FuncaoSAT::TesteFimAFim,
    FuncaoSAT::ConsultarStatusOperacional,
    FuncaoSAT::ConsultarNumeroSessao,
    FuncaoSAT::ConfigurarInterfaceDeRede,
    FuncaoSAT::AssociarAssinatura,
    FuncaoSAT::AtualizarSoftwareSAT,
    FuncaoSAT::ExtrairLogs,
    FuncaoSAT::BloquearSAT,
    FuncaoSAT::DesbloquearSAT,
    FuncaoSAT::TrocarCodigoDeAtivacao,
    FuncaoSAT::ConsultarUltimaSessaoFiscal,
};

// Answers come as UTF-8 from most devices; older ones answer in Latin-1.
QString TextoResposta(const char* resposta) {
    // A null answer gives an empty string instead of failing.
    if (!resposta)
        return {};
    const QByteArray bytes(resposta);
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString texto = utf8(bytes);
    // A byte that is invalid in UTF-8, such as a lone Latin-1 "ç", makes the decoder report an
    // error, and then the whole answer is read again as Latin-1.
    return utf8.hasError() ? QString::fromLatin1(bytes) : texto;
}

} // namespace

BibliotecaSAT::BibliotecaSAT(const QString& arquivo) : m_arquivo(arquivo) {
    // Checked before dlopen so that a wrong path gets its own message, apart from the loader's
    // error.
    if (!QFileInfo(arquivo).isFile())
        throw ErroSAT(QStringLiteral("Biblioteca do SAT não encontrada: %1").arg(arquivo));
    // RTLD_NOW resolves every symbol at load time, so a missing dependency fails here and not at
    // the first fiscal call; RTLD_LOCAL keeps the library's symbols out of later lookups.
    m_handle = dlopen(QFile::encodeName(arquivo).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle)
        throw ErroSAT(QStringLiteral("Não foi possível carregar a biblioteca do SAT %1: %2")
                          .arg(arquivo, QString::fromLocal8Bit(dlerror())));
    for (FuncaoSAT funcao : Todas) {
        void* endereco = dlsym(m_handle, NomeFuncaoSAT(funcao).toLatin1().constData());
        // ConsultarUltimaSessaoFiscal came with layout 0.08; older libraries lack it.
        if (!endereco && funcao != FuncaoSAT::ConsultarUltimaSessaoFiscal) {
            // The destructor does not run for a constructor that throws, so the handle has to be
            // closed here.
            dlclose(m_handle);
            throw ErroSAT(QStringLiteral("A biblioteca do SAT %1 não possui a função %2.")
                              .arg(arquivo, NomeFuncaoSAT(funcao)));
        }
        // A missing optional function stores a null pointer, which Funcao turns into an error only
        // when that function is called.
        m_funcoes[static_cast<int>(funcao)] = endereco;
    }
}

BibliotecaSAT::~BibliotecaSAT() {
    dlclose(m_handle);
}

// Throws when the library lacks the function, so Executa never calls through a null pointer.
void* BibliotecaSAT::Funcao(FuncaoSAT funcao) const {
    void* endereco = m_funcoes[static_cast<int>(funcao)];
    if (!endereco)
        throw ErroSAT(QStringLiteral("A biblioteca do SAT %1 não possui a função %2.")
                          .arg(m_arquivo, NomeFuncaoSAT(funcao)));
    return endereco;
}

QString BibliotecaSAT::Executa(const ChamadaSAT& c) {
    // Held until the answer has been converted, so the returned buffer is read before another call
    // can reach the library.
    std::lock_guard trava(m_mutex);
    void* f = Funcao(c.funcao);
    // Parameter 0 is always the session number; each later argument reads the parameter of its own
    // position, so AtivarSAT uses parameters 1 to 4.
    const int sessao = c.Inteiro(0);
    // The library takes char*: each text gets its own writable copy.
    QByteArray t1 = c.parametros.size() > 1 ? c.Texto(1) : QByteArray();
    QByteArray t2 = c.parametros.size() > 2 ? c.Texto(2) : QByteArray();
    QByteArray t3 = c.parametros.size() > 3 ? c.Texto(3) : QByteArray();
    QByteArray t4 = c.parametros.size() > 4 ? c.Texto(4) : QByteArray();
    const char* resposta = nullptr;
    switch (c.funcao) {
    case FuncaoSAT::AtivarSAT:
        resposta = reinterpret_cast<FnAtivar>(f)(sessao, c.Inteiro(1), t2.data(), t3.data(), c.Inteiro(4));
        break;
    case FuncaoSAT::ConsultarSAT:
        resposta = reinterpret_cast<FnSessao>(f)(sessao);
        break;
    case FuncaoSAT::ConsultarStatusOperacional:
    case FuncaoSAT::AtualizarSoftwareSAT:
    case FuncaoSAT::ExtrairLogs:
    case FuncaoSAT::BloquearSAT:
    case FuncaoSAT::DesbloquearSAT:
    case FuncaoSAT::ConsultarUltimaSessaoFiscal:
        resposta = reinterpret_cast<FnCodigo>(f)(sessao, t1.data());
        break;
    case FuncaoSAT::ComunicarCertificadoICPBRASIL:
    case FuncaoSAT::EnviarDadosVenda:
    case FuncaoSAT::TesteFimAFim:
    case FuncaoSAT::ConfigurarInterfaceDeRede:
        resposta = reinterpret_cast<FnTexto>(f)(sessao, t1.data(), t2.data());
        break;
    case FuncaoSAT::CancelarUltimaVenda:
    case FuncaoSAT::AssociarAssinatura:
        resposta = reinterpret_cast<FnDoisTextos>(f)(sessao, t1.data(), t2.data(), t3.data());
        break;
    case FuncaoSAT::ConsultarNumeroSessao:
        resposta = reinterpret_cast<FnNumeroSessao>(f)(sessao, t1.data(), c.Inteiro(2));
        break;
    case FuncaoSAT::TrocarCodigoDeAtivacao:
        resposta = reinterpret_cast<FnTrocarCodigo>(f)(sessao, t1.data(), c.Inteiro(2), t3.data(), t4.data());
        break;
    }
    // Converted at once, while the lock is still held.
    return TextoResposta(resposta);
}

/*
 * Runs print jobs on one printer. Text goes through MontaRecibo into elements, TradutorRecibo
 * turns them into the model's bytes after its initialization sequence, and Envia writes them to
 * the port. Ativar must come first, since Envia and LerStatus throw while inactive. The port is
 * either held in portaAberta_ from Ativar to Desativar, or created, opened and closed around each
 * send or status query. Status is read by sending requests that each get a one-byte reply, whose
 * bits are decoded per command set.
 */
#include "posprinter/ImpressoraPos.h"
#include "posprinter/MontadorRecibo.h"
#include "posprinter/PreVisualizacaoRecibo.h"
#include "posprinter/TradutorRecibo.h"

namespace PosPrinter {

namespace {

// A failed job still leaves the port closed.
class PortaDoTrabalho {
public:
    // Abre runs in the constructor, so if it throws the destructor never runs and Fecha is never
    // called on a port that did not open.
    explicit PortaDoTrabalho(PortaImpressora& porta) : porta_(porta) { porta_.Abre(); }
    ~PortaDoTrabalho() {
        // A destructor that throws while another exception unwinds ends the program, so an error
        // from Fecha is swallowed and the job's own error reaches the caller.
        try {
            porta_.Fecha();
        } catch (const ErroImpressora&) {
        }
    }

private:
    PortaImpressora& porta_;
};

// Counts from the least significant bit: Bit(0x16, 2) is 1 and Bit(0x16, 3) is 0.
bool Bit(char byte, int bit) {
    return (static_cast<unsigned char>(byte) >> bit) & 1;
}

} // namespace

bool ImpressoraPos::DefineModelo(const QString& nome) {
    const auto modelo = Modelos::PorNome(nome);
    if (modelo)
        config_.modelo = *modelo;
    return modelo.has_value();
}

bool ImpressoraPos::DefineModeloPorPosicao(int posicao) {
    const auto modelo = Modelos::PorPosicao(posicao);
    if (modelo)
        config_.modelo = *modelo;
    return modelo.has_value();
}

int ImpressoraPos::ColunasFonteNormal() const {
    return TradutorRecibo(config_).Medidas().colunasNormal;
}

// Counts come from a translator built on the current config; the expanded and condensed ones
// divide the line capacity by that style's character width.
int ImpressoraPos::ColunasFonteExpandida() const {
    const MedidasLinha medidas = TradutorRecibo(config_).Medidas();
    return medidas.Colunas({.expandido = true});
}

int ImpressoraPos::ColunasFonteCondensada() const {
    return TradutorRecibo(config_).Medidas().Colunas({.condensado = true});
}

void ImpressoraPos::Ativar() {
    // A held port is closed first, so calling Ativar twice does not leave two ports open.
    Desativar();
    // The port is built even when each job opens its own, and is then dropped; ativo_ becomes true
    // only if building and opening did not throw.
    auto porta = CriaPorta();
    if (!config_.controlePorta) {
        porta->Abre();
        portaAberta_ = std::move(porta);
    }
    ativo_ = true;
}

void ImpressoraPos::Desativar() {
    ativo_ = false;
    if (!portaAberta_)
        return;
    // The pointer is moved out before Fecha, so portaAberta_ is already empty if Fecha throws, and
    // the port is destroyed at the end of this scope.
    auto porta = std::move(portaAberta_);
    porta->Fecha();
}

void ImpressoraPos::Imprimir(const QString& texto) {
    Envia(Traduz(texto));
}

void ImpressoraPos::ImprimirLinha(const QString& linha) {
    Imprimir(linha + '\n');
}

void ImpressoraPos::AbrirGaveta(int gaveta) {
    const QByteArray comando = TradutorRecibo(config_).Gaveta(gaveta);
    // Envia sends nothing for empty bytes, so a model without a drawer command is reported here
    // instead of doing nothing.
    if (comando.isEmpty())
        throw ErroImpressora(
            QString("A impressora %1 não tem comando para abrir a gaveta %2").arg(NomeModelo()).arg(gaveta));
    Envia(comando);
}

void ImpressoraPos::CortarPapel(bool parcial) {
    Envia(TradutorRecibo(config_).Corte(parcial));
}

void ImpressoraPos::Zerar() {
    Envia(TradutorRecibo(config_).Inicializacao());
}

QByteArray ImpressoraPos::Traduz(const QString& texto) const {
    TradutorRecibo tradutor(config_);
    return tradutor.Inicializacao() + tradutor.Traduz(MontaRecibo(texto, tradutor.Opcoes()));
}

QStringList ImpressoraPos::PreVisualizaTexto(const QString& texto) const {
    return LinhasDoRecibo(MontaRecibo(texto, TradutorRecibo(config_).Opcoes()), config_);
}

QImage ImpressoraPos::PreVisualizaImagem(const QString& texto) const {
    return ImagemDoRecibo(MontaRecibo(texto, TradutorRecibo(config_).Opcoes()), config_);
}

StatusImpressora ImpressoraPos::LerStatus() {
    if (!ativo_)
        throw ErroImpressora("A impressora não está ativa");
    const Dialeto dialeto = Modelos::DialetoDe(config_.modelo);
    // Every other command set is refused before any port is touched.
    if (dialeto != Dialeto::Epson && dialeto != Dialeto::Bematech)
        throw ErroImpressora(QString("A impressora %1 não informa a sua situação").arg(NomeModelo()));
    const auto le = [&](PortaImpressora& porta) {
        return dialeto == Dialeto::Epson ? StatusEpson(porta) : StatusBematech(porta);
    };
    // A held port is asked directly; otherwise a port is opened for this query alone and closed
    // when aberta goes out of scope.
    if (portaAberta_)
        return le(*portaAberta_);
    const auto porta = CriaPorta();
    const PortaDoTrabalho aberta(*porta);
    return le(*porta);
}

StatusImpressora ImpressoraPos::StatusEpson(PortaImpressora& porta) const {
    const auto pergunta = [&](char n) {
        const char resposta = Pergunta(porta, QByteArray("\x10\x04", 2) + n).at(0);
        // The three requests go in the order 1, 2, 4. Example: 0x16 & 0x93 is 0x12 and passes,
        // while 0xFF gives 0x93 and fails, and the first bad reply stops the remaining requests.
        if ((static_cast<unsigned char>(resposta) & 0x93) != 0x12) // every reply reads 0xx1xx10
            throw ErroImpressora(
                QString("A impressora em %1 deu uma resposta de situação inválida").arg(porta.Nome()));
        return resposta;
    };
    const char impressora = pergunta(1);
    const char causa = pergunta(2);
    const char papel = pergunta(4);
    StatusImpressora status;
    status.gavetaSinalAlto = Bit(impressora, 2);
    status.offline = Bit(impressora, 3);
    status.tampaAberta = Bit(causa, 2);
    status.erro = Bit(causa, 6);
    status.poucoPapel = Bit(papel, 2) || Bit(papel, 3);
    status.semPapel = Bit(causa, 5) || Bit(papel, 5) || Bit(papel, 6);
    return status;
}

StatusImpressora ImpressoraPos::StatusBematech(PortaImpressora& porta) const {
    const char estado = Pergunta(porta, QByteArray("\x05", 1)).at(0);
    StatusImpressora status;
    // Bits 0 and 3 read inverted: a clear bit 0 means offline and a clear bit 3 means the cover is
    // open.
    status.offline = !Bit(estado, 0);
    status.semPapel = Bit(estado, 1);
    status.tampaAberta = !Bit(estado, 3);
    status.poucoPapel = Bit(estado, 4);
    return status;
}

QByteArray ImpressoraPos::Pergunta(PortaImpressora& porta, const QByteArray& pedido) const {
    porta.Escreve(pedido);
    porta.Conclui();
    // Waits up to tempoEsperaMs for one byte; an empty reply is raised, which lets callers take
    // at(0) unchecked.
    const QByteArray resposta = porta.Le(1, config_.tempoEsperaMs);
    if (resposta.isEmpty())
        throw ErroImpressora(
            QString("A impressora em %1 não respondeu ao pedido de situação").arg(porta.Nome()));
    return resposta;
}

void ImpressoraPos::Envia(const QByteArray& bytes) {
    if (!ativo_)
        throw ErroImpressora("A impressora não está ativa");
    // Empty output opens no port at all.
    if (bytes.isEmpty())
        return;
    if (portaAberta_) {
        EscreveEmBlocos(*portaAberta_, bytes);
        portaAberta_->Conclui();
        return;
    }
    const auto porta = CriaPorta();
    const PortaDoTrabalho aberta(*porta);
    EscreveEmBlocos(*porta, bytes);
    porta->Conclui();
}

void ImpressoraPos::EscreveEmBlocos(PortaImpressora& porta, const QByteArray& bytes) const {
    // Zero or a negative count sends the whole job in one write.
    if (config_.linhasBuffer <= 0) {
        porta.Escreve(bytes);
        return;
    }
    qsizetype inicio = 0;
    while (inicio < bytes.size()) {
        qsizetype fim = inicio;
        // A block ends after linhasBuffer line breaks or at the end of the data: with 2 and
        // "a\nb\nc" the writes are "a\nb\n" then "c".
        for (int linhas = 0; linhas < config_.linhasBuffer && fim < bytes.size(); ++linhas) {
            const qsizetype quebra = bytes.indexOf('\n', fim);
            fim = quebra < 0 ? bytes.size() : quebra + 1;
        }
        porta.Escreve(bytes.mid(inicio, fim - inicio));
        inicio = fim;
    }
}

std::unique_ptr<PortaImpressora> ImpressoraPos::CriaPorta() const {
    return PortaImpressora::Cria(config_.porta, config_.serial, config_.tempoEsperaMs);
}

QString ImpressoraPos::NomeModelo() const {
    return Modelos::Nome(config_.modelo);
}

} // namespace PosPrinter

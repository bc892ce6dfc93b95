/*
 * Turns tagged receipt text into a list of ElementoRecibo. MontaRecibo cleans the text with
 * TextoImprimivel, then a fresh Montador walks it character by character. Characters gather into
 * lines of styled runs, wrapped at word boundaries to the capacity of MedidasLinha. Tags either
 * change the current style and alignment or insert blocks such as cuts, feeds, logos, barcodes and
 * QR codes. Two flags decide whether the next line break is absorbed after a block or a width
 * wrap.
 */
#include "posprinter/MontadorRecibo.h"

#include <QHash>

namespace PosPrinter {

namespace {

// Order matters: TemConteudo treats QrCode and every tag after it as wrapping content up to its
// closing tag.
enum class Tag {
    Vazia,
    NegritoLiga,
    NegritoDesliga,
    ExpandidoLiga,
    ExpandidoDesliga,
    CondensadoLiga,
    CondensadoDesliga,
    SublinhadoLiga,
    SublinhadoDesliga,
    ItalicoLiga,
    ItalicoDesliga,
    InvertidoLiga,
    InvertidoDesliga,
    FonteNormal,
    AlinhaEsquerda,
    AlinhaCentro,
    AlinhaDireita,
    LinhaSimples,
    LinhaDupla,
    CorteTotal,
    CorteParcial,
    PulaLinhas,
    Zera,
    Logo,
    AbreGaveta,
    QrCode,
    EAN13,
    EAN8,
    UPCA,
    Code39,
    Code128
};

// Keys are lowercase because LeTag lowers the name it looks up; several spellings share a tag,
// e.g. <c> and </fb> both turn condensed on.
const QHash<QString, Tag>& Tags() {
    static const QHash<QString, Tag> tags = {
        {"<>", Tag::Vazia},
        {"</>", Tag::Vazia},
        {"<n>", Tag::NegritoLiga},
        {"</n>", Tag::NegritoDesliga},
        {"<e>", Tag::ExpandidoLiga},
        {"</e>", Tag::ExpandidoDesliga},
        {"<c>", Tag::CondensadoLiga},
        {"</c>", Tag::CondensadoDesliga},
        {"</fb>", Tag::CondensadoLiga},
        {"</fa>", Tag::CondensadoDesliga},
        {"<s>", Tag::SublinhadoLiga},
        {"</s>", Tag::SublinhadoDesliga},
        {"<i>", Tag::ItalicoLiga},
        {"</i>", Tag::ItalicoDesliga},
        {"<in>", Tag::InvertidoLiga},
        {"</in>", Tag::InvertidoDesliga},
        {"</fn>", Tag::FonteNormal},
        {"<fn>", Tag::FonteNormal},
        {"</f>", Tag::FonteNormal},
        {"<ae>", Tag::AlinhaEsquerda},
        {"</ae>", Tag::AlinhaEsquerda},
        {"<ce>", Tag::AlinhaCentro},
        {"</ce>", Tag::AlinhaCentro},
        {"<ad>", Tag::AlinhaDireita},
        {"</ad>", Tag::AlinhaDireita},
        {"</linha_simples>", Tag::LinhaSimples},
        {"</linha_dupla>", Tag::LinhaDupla},
        {"</corte_total>", Tag::CorteTotal},
        {"</corte>", Tag::CorteTotal},
        {"</corte_parcial>", Tag::CorteParcial},
        {"</pular_linhas>", Tag::PulaLinhas},
        {"</zera>", Tag::Zera},
        {"</logo>", Tag::Logo},
        {"</abre_gaveta>", Tag::AbreGaveta},
        {"<qrcode>", Tag::QrCode},
        {"<ean13>", Tag::EAN13},
        {"<ean8>", Tag::EAN8},
        {"<upca>", Tag::UPCA},
        {"<code39>", Tag::Code39},
        {"<code128>", Tag::Code128},
    };
    return tags;
}

bool TemConteudo(Tag tag) {
    return tag >= Tag::QrCode;
}

TipoCodigoBarras Simbologia(Tag tag) {
    switch (tag) {
    case Tag::EAN8:
        return TipoCodigoBarras::EAN8;
    case Tag::UPCA:
        return TipoCodigoBarras::UPCA;
    case Tag::Code39:
        return TipoCodigoBarras::Code39;
    case Tag::Code128:
        return TipoCodigoBarras::Code128;
    default:
        // The EAN13 tag, like any tag not listed, gives EAN13.
        return TipoCodigoBarras::EAN13;
    }
}

// Text as a receipt printer can print it: accents composed with their letters (a letter
// followed by a combining accent is one character of the code page and one column); a tab
// becomes a blank; other control characters, which the printer would take for commands, and
// combining marks left without a letter to join are dropped. Line breaks stay: they are the
// layout's.
QString TextoImprimivel(const QString& texto) {
    const QString composto = texto.normalized(QString::NormalizationForm_C);
    QString saida;
    saida.reserve(composto.size());
    for (const QChar c : composto) {
        const char16_t codigo = c.unicode();
        if (codigo == u'\t')
            saida += u' ';
        else if (codigo == u'\n' || (codigo >= 0x20 && codigo != 0x7F && (codigo < 0x80 || codigo > 0x9F) &&
                                     c.category() != QChar::Mark_NonSpacing))
            saida += c;
    }
    return saida;
}

class Montador {
public:
    explicit Montador(const OpcoesMontagem& opcoes) : opcoes_(opcoes), medidas_(opcoes.medidas) {}

    QList<ElementoRecibo> Monta(const QString& texto) {
        qsizetype i = 0;
        while (i < texto.size()) {
            // A '<' that starts no known tag, or any '<' when traduzirTags is off, prints as an
            // ordinary character.
            if (texto.at(i) == '<' && opcoes_.traduzirTags && LeTag(texto, i))
                continue;
            AcrescentaCaractere(texto.at(i));
            ++i;
        }
        if (!linha_.trechos.isEmpty())
            FechaLinha();
        return elementos_;
    }

private:
    // Applies the tag that starts at i and moves i past it; false when there is no tag there.
    bool LeTag(const QString& texto, qsizetype& i) {
        const qsizetype fim = texto.indexOf('>', i);
        if (fim < 0)
            return false;
        // The name runs to the first '>' and ignores case, so "<a <n>" fails at its first '<',
        // which prints, and <n> is then read at the second.
        const QString nome = texto.mid(i, fim - i + 1).toLower();
        const auto tag = Tags().constFind(nome);
        if (tag == Tags().constEnd())
            return false;
        i = fim + 1;
        if (TemConteudo(*tag)) {
            // For <ean13> the closing </ean13> is searched case-insensitively; without one the
            // content runs to the end of the text, and tags inside it are not interpreted.
            const QString fecho = "</" + nome.mid(1);
            qsizetype fimConteudo = texto.indexOf(fecho, i, Qt::CaseInsensitive);
            if (fimConteudo < 0)
                fimConteudo = texto.size();
            const QString conteudo = texto.mid(i, fimConteudo - i);
            i = qMin(texto.size(), fimConteudo + fecho.size());
            AplicaBloco(*tag, conteudo);
        } else if (!opcoes_.ignorarTags) {
            Aplica(*tag);
        }
        return true;
    }

    void AplicaBloco(Tag tag, const QString& conteudo) {
        // Ignoring tags, the content prints as plain text in the current style.
        if (opcoes_.ignorarTags) {
            for (QChar c : conteudo)
                AcrescentaCaractere(c);
            return;
        }
        ElementoRecibo bloco;
        bloco.dados = conteudo;
        if (tag == Tag::QrCode) {
            bloco.tipo = ElementoRecibo::Tipo::QrCode;
        } else {
            bloco.tipo = ElementoRecibo::Tipo::CodigoBarras;
            bloco.simbologia = Simbologia(tag);
        }
        AcrescentaBloco(bloco);
    }

    void Aplica(Tag tag) {
        switch (tag) {
        case Tag::Vazia:
            break;
        case Tag::NegritoLiga:
        case Tag::NegritoDesliga:
            estilo_.negrito = tag == Tag::NegritoLiga;
            break;
        case Tag::ExpandidoLiga:
        case Tag::ExpandidoDesliga:
            estilo_.expandido = tag == Tag::ExpandidoLiga;
            break;
        case Tag::CondensadoLiga:
        case Tag::CondensadoDesliga:
            estilo_.condensado = tag == Tag::CondensadoLiga;
            break;
        case Tag::SublinhadoLiga:
        case Tag::SublinhadoDesliga:
            estilo_.sublinhado = tag == Tag::SublinhadoLiga;
            break;
        case Tag::ItalicoLiga:
        case Tag::ItalicoDesliga:
            estilo_.italico = tag == Tag::ItalicoLiga;
            break;
        case Tag::InvertidoLiga:
        case Tag::InvertidoDesliga:
            estilo_.invertido = tag == Tag::InvertidoLiga;
            break;
        case Tag::FonteNormal:
            // Clears every style flag but keeps the alignment.
            estilo_ = {};
            break;
        case Tag::AlinhaEsquerda:
            alinhamento_ = Alinhamento::Esquerda;
            break;
        case Tag::AlinhaCentro:
            alinhamento_ = Alinhamento::Centro;
            break;
        case Tag::AlinhaDireita:
            alinhamento_ = Alinhamento::Direita;
            break;
        case Tag::LinhaSimples:
        case Tag::LinhaDupla:
            // The rule fills one line in the current style: with 48 and 64 columns, 48 dashes in
            // normal text, 24 when expanded.
            AcrescentaLinhaDeCaracteres(tag == Tag::LinhaSimples ? '-' : '=');
            break;
        default:
            AplicaComando(tag);
            break;
        }
    }

    void AplicaComando(Tag tag) {
        ElementoRecibo bloco;
        switch (tag) {
        case Tag::CorteTotal:
        case Tag::CorteParcial:
            bloco.tipo = ElementoRecibo::Tipo::Corte;
            bloco.parcial = tag == Tag::CorteParcial;
            break;
        case Tag::PulaLinhas:
            bloco.tipo = ElementoRecibo::Tipo::Avanco;
            bloco.linhas = opcoes_.linhasEntreCupons;
            break;
        case Tag::Zera:
            bloco.tipo = ElementoRecibo::Tipo::Reinicio;
            // The block and the lines after it start plain and left-aligned.
            estilo_ = {};
            alinhamento_ = Alinhamento::Esquerda;
            break;
        case Tag::Logo:
            bloco.tipo = ElementoRecibo::Tipo::Logo;
            break;
        default:
            // Only AbreGaveta reaches this case; the drawer number keeps its default of 1.
            bloco.tipo = ElementoRecibo::Tipo::Gaveta;
            break;
        }
        AcrescentaBloco(bloco);
    }

    void AcrescentaBloco(ElementoRecibo bloco) {
        // The open line closes first so the block stands alone; pulaQuebra_ then absorbs the line
        // break after the tag, so "</corte>\n" gives only the cut, with no blank line.
        if (!linha_.trechos.isEmpty())
            FechaLinha();
        bloco.alinhamento = alinhamento_;
        elementos_.append(bloco);
        pulaQuebra_ = true;
    }

    void AcrescentaLinhaDeCaracteres(QChar caractere) {
        if (!linha_.trechos.isEmpty())
            FechaLinha();
        // The line is not ended here: the rule waits for the next line break or overflow like any
        // text.
        for (int i = medidas_.Colunas(estilo_); i > 0; --i)
            AcrescentaCaractere(caractere);
    }

    void AcrescentaCaractere(QChar caractere) {
        // Carriage returns are dropped, so CRLF text breaks lines as LF does.
        if (caractere == '\r')
            return;
        if (caractere == '\n') {
            // A break right after a block or a width wrap, with nothing written since, is
            // absorbed; any other break closes the line, an empty one giving a blank line.
            if ((!pulaQuebra_ && !quebrouPorLargura_) || !linha_.trechos.isEmpty())
                FechaLinha();
            pulaQuebra_ = quebrouPorLargura_ = false;
            return;
        }
        if (caractere == ' ' && quebrouPorLargura_ && linha_.trechos.isEmpty())
            return; // blanks past the end of a full line are not printed
        pulaQuebra_ = quebrouPorLargura_ = false;
        const int largura = medidas_.LarguraCaractere(estilo_);
        // Only a line that already holds text can overflow, so a character wider than the line
        // still goes on an empty one. A blank that does not fit ends the line and is dropped: 48
        // normal characters then " x" give a full line and a line starting with x.
        if (linha_.larguraUsada + largura > medidas_.Capacidade() && !linha_.trechos.isEmpty()) {
            if (caractere == ' ') {
                FechaLinha();
                quebrouPorLargura_ = true;
                return;
            }
            QuebraLinha();
        }
        Junta(caractere, estilo_);
    }

    // Ends a full line; the word it was writing moves to the next line when a blank precedes it.
    void QuebraLinha() {
        // Only the last styled run is searched for a blank; none there, or one at its start,
        // breaks the line right at the overflow.
        TrechoTexto& ultimo = linha_.trechos.last();
        const qsizetype branco = ultimo.texto.lastIndexOf(' ');
        if (branco <= 0) {
            FechaLinha();
            return;
        }
        const TrechoTexto palavra{ultimo.texto.mid(branco + 1), ultimo.estilo};
        // The word and the blank before it leave the line in the run's style: with 64-unit
        // characters, moving "def" takes back 256 units.
        linha_.larguraUsada -= medidas_.LarguraCaractere(ultimo.estilo) * (palavra.texto.size() + 1);
        ultimo.texto.truncate(branco);
        FechaLinha();
        for (QChar c : palavra.texto)
            Junta(c, palavra.estilo);
    }

    void Junta(QChar caractere, const EstiloTexto& estilo) {
        // A line's alignment is fixed by its first character, so an alignment tag mid-line takes
        // effect on the next line.
        if (linha_.trechos.isEmpty())
            linha_.alinhamento = alinhamento_;
        if (!linha_.trechos.isEmpty() && linha_.trechos.last().estilo == estilo)
            linha_.trechos.last().texto += caractere;
        else
            linha_.trechos.append({QString(caractere), estilo});
        linha_.larguraUsada += medidas_.LarguraCaractere(estilo);
    }

    void FechaLinha() {
        if (linha_.trechos.isEmpty())
            linha_.alinhamento = alinhamento_;
        // This can differ from the last run's style when a tag followed the last character.
        linha_.estiloFinal = estilo_;
        elementos_.append(linha_);
        linha_ = {};
    }

    // A reference: the options must outlive the Montador, which MontaRecibo keeps within one call.
    const OpcoesMontagem& opcoes_;
    const MedidasLinha medidas_;
    EstiloTexto estilo_;
    Alinhamento alinhamento_ = Alinhamento::Esquerda;
    ElementoRecibo linha_;
    bool pulaQuebra_ = false;        // a block just ended its line
    bool quebrouPorLargura_ = false; // a full line just ended at a blank
    QList<ElementoRecibo> elementos_;
};

} // namespace

QList<ElementoRecibo> MontaRecibo(const QString& texto, const OpcoesMontagem& opcoes) {
    return Montador(opcoes).Monta(TextoImprimivel(texto));
}

} // namespace PosPrinter

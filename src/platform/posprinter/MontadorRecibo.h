#pragma once

#include "posprinter/ElementoRecibo.h"

#include <QList>
#include <QString>

namespace PosPrinter {

struct OpcoesMontagem {
    MedidasLinha medidas;
    bool traduzirTags = true;
    bool ignorarTags = false;
    int linhasEntreCupons = 0;
};

// Reads receipt text with its tags and lays it out in printed lines and blocks, as the printer
// will: styles and alignment stay in force until changed, alignment takes effect at the start
// of a line, text longer than the line wraps at a blank when it can.
//
// Tags (any case):
//   <n> </n> bold           <e> </e> expanded      <c> </c> condensed     <s> </s> underline
//   <i> </i> italic         <in> </in> inverse     </fa> font A           </fb> font B (condensed)
//   <ce> </ce> centred      <ae> </ae> left        <ad> </ad> right       </fn> <fn> </f> normal font
//   </linha_simples> </linha_dupla>   a line of "-" or "=" as wide as the current font allows
//   </corte_total> </corte> full cut  </corte_parcial> partial cut  </pular_linhas> feed
//   </zera> printer reset   </logo> stored logo   </abre_gaveta> drawer 1
//   <qrcode>data</qrcode>  <ean13>…</ean13> <ean8>…</ean8> <upca>…</upca> <code39>…</code39>
//   <code128>…</code128>
// "<>" and "</>" are empty tags. Any other text between "<" and ">" is printed as it stands.
// A block (cut, code, logo, feed, reset, drawer) stands on its own line: a line break right
// after it is not printed as an empty line. The text is printed as text: accents composed
// with their letters, a tab as a blank, no other control character.
QList<ElementoRecibo> MontaRecibo(const QString& texto, const OpcoesMontagem& opcoes);

} // namespace PosPrinter

/*
 * Describes how TNfceConfiguracaoLeitorSerVO is stored in NFCE_CONFIGURACAO_LEITOR_SER: Id is the
 * key and each setting is a same-named column, from Usa and Porta through the flow-control flags
 * to Sufixo and ExcluirSufixo.
 */
#include "persistence/vo/TNfceConfiguracaoLeitorSerVO.h"

// Returns one shared map. Here the field is Baud and the column is BAUD, not BaudRate as in the
// scale settings.
const Mapeamento& TNfceConfiguracaoLeitorSerVO::Mapa() {
    using V = TNfceConfiguracaoLeitorSerVO;
    // A function-local static built once on the first call; concurrent first callers wait for it.
    static const Mapeamento mapa = MapaDe<V>("TNfceConfiguracaoLeitorSerVO", "NFCE_CONFIGURACAO_LEITOR_SER")
                                       .Id(PROP(Id))
                                       .Coluna(PROP(IdNfceConfiguracao), "ID_NFCE_CONFIGURACAO")
                                       .Coluna(PROP(Usa), "USA")
                                       .Coluna(PROP(Porta), "PORTA")
                                       .Coluna(PROP(Baud), "BAUD")
                                       .Coluna(PROP(HandShake), "HAND_SHAKE")
                                       .Coluna(PROP(Parity), "PARITY")
                                       .Coluna(PROP(StopBits), "STOP_BITS")
                                       .Coluna(PROP(DataBits), "DATA_BITS")
                                       .Coluna(PROP(Intervalo), "INTERVALO")
                                       .Coluna(PROP(UsarFila), "USAR_FILA")
                                       .Coluna(PROP(HardFlow), "HARD_FLOW")
                                       .Coluna(PROP(SoftFlow), "SOFT_FLOW")
                                       .Coluna(PROP(Sufixo), "SUFIXO")
                                       .Coluna(PROP(ExcluirSufixo), "EXCLUIR_SUFIXO");
    return mapa;
}

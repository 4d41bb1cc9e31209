// Gate and switch type keywords (A.3.4).
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::primitive_instances::primitive_gate_and_switch_types {

// Sorts the gate and switch keywords into families, one rule per family; no keyword is in two
// lists, so a token can match at most one rule. Each call passes a value-initialised variant and
// bare tokens, with no mapping per keyword, so check any reordering or insertion against that
// variant's enumerators.
TARV_RULE(cmos_switchtype, keywords(CmosSwitchtypeVariant{}, K::Cmos, K::Rcmos))
TARV_RULE(enable_gatetype, keywords(EnableGatetypeVariant{}, K::Bufif0, K::Bufif1, K::Notif0, K::Notif1))
TARV_RULE(mos_switchtype, keywords(MosSwitchtypeVariant{}, K::Nmos, K::Pmos, K::Rnmos, K::Rpmos))
TARV_RULE(n_input_gatetype, keywords(NInputGatetypeVariant{}, K::And, K::Nand, K::Or, K::Nor, K::Xor, K::Xnor))
TARV_RULE(n_output_gatetype, keywords(NOutputGatetypeVariant{}, K::Buf, K::Not))
// `rtranif0` before `rtranif1`, unlike the standard's listing.
TARV_RULE(pass_en_switchtype, keywords(PassEnSwitchtypeVariant{}, K::Tranif0, K::Tranif1, K::Rtranif0, K::Rtranif1))
TARV_RULE(pass_switchtype, keywords(PassSwitchtypeVariant{}, K::Tran, K::Rtran))

}  // namespace tarv_parser::parser::primitive_instances::primitive_gate_and_switch_types

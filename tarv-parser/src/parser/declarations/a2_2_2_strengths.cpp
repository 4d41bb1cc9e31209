// Strengths (A.2.2.2): drive strengths, the strength keywords and charge
// strengths. Callers take them as optional parts, so every failure here is a
// Backtrack.
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::declarations::declaration_data_types::strengths {

TARV_RULE(strength0, keywords(Strength0Variant{}, K::Supply0, K::Strong0, K::Pull0, K::Weak0))
TARV_RULE(strength1, keywords(Strength1Variant{}, K::Supply1, K::Strong1, K::Pull1, K::Weak1))

// Six forms in the standard's order; each pair differs in its second or its
// fourth token, so the order only shows in a merged error.
TARV_RULE(drive_strength,
  alt(node(DriveStrengthVariant::Strength0Strength1, K::Paren, strength0_parser, K::Comma, strength1_parser, K::EParen),
      node(DriveStrengthVariant::Strength1Strength0, K::Paren, strength1_parser, K::Comma, strength0_parser, K::EParen),
      node(DriveStrengthVariant::Strength0Highz1, K::Paren, strength0_parser, K::Comma, K::Highz1, K::EParen),
      node(DriveStrengthVariant::Strength1Highz0, K::Paren, strength1_parser, K::Comma, K::Highz0, K::EParen),
      node(DriveStrengthVariant::Highz0Strength1, K::Paren, K::Highz0, K::Comma, strength1_parser, K::EParen),
      node(DriveStrengthVariant::Highz1Strength0, K::Paren, K::Highz1, K::Comma, strength0_parser, K::EParen)))

TARV_RULE(charge_strength_size, keywords(ChargeStrengthSizeVariant{}, K::Small, K::Medium, K::Large))

// One pair of parentheses around the size keyword.
TARV_RULE(charge_strength, node(NodeKind::ChargeStrength, K::Paren, charge_strength_size_parser, K::EParen))

}  // namespace tarv_parser::parser::declarations::declaration_data_types::strengths

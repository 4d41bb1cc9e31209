// Class items (A.1.9).
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::source_text::class_items {

// A task prototype is tried before a function prototype.
TARV_RULE(method_prototype,
          alt(node(MethodPrototypeVariant::TaskPrototype, task_prototype_parser),
              node(MethodPrototypeVariant::FunctionPrototype, function_prototype_parser)))

}  // namespace tarv_parser::parser::source_text::class_items

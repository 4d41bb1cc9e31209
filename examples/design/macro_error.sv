// A mistake inside a macro from a header: the condition handed to CHECK (include/bus.svh) lacks
// its member name, so the parse fails at a token of the macro's body.
`include "bus.svh"

module macro_error (input logic clk, input logic valid);
  `CHECK(valid.);
endmodule

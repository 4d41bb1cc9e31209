// The same kind of code with a mistake in it: the report shows where and what was expected.
`include "bus.svh"

module broken (input logic clk, output logic [`DATA_W-1:0] q);
  always_ff @(posedge clk)
    q <= q + ;
endmodule

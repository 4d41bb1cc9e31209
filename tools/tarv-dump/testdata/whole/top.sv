// A small complete design that needs -I for its include and WIDTH (or NARROW) from -D.
`include "defs.svh"
`ifdef NARROW
`define WIDTH 4
`endif
module top (input logic [`WIDTH-1:0] a, output logic [`WIDTH-1:0] y);
  assign y = `INVERT(a);
endmodule

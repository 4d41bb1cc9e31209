`define INVERT(x) (~(x))

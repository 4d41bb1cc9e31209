`include "self.svh"
`include <a.svh>
`include "dir"
`ifdef A `include "end.svh"
`default_nettype none
`unconnected_drive pull1 `nounconnected_drive `resetall

`include "pkg.svh"
class c #(type T = int) extends base implements i;
  rand T x[$];
  constraint k { x.size() < 4; foreach (x[i]) x[i] inside {[0:7]}; }
  virtual function void f(ref T a); a = x.pop_front(); endfunction
endclass
program p; initial begin fork #1 $display("%d", 1); join_none end endprogram

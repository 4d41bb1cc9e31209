

 'h ff 'b0 \esc /* c */ // x

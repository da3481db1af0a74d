      *> The cursor keys of a test panel, as SET-PANEL takes them
      *> (28 bytes), then its one exit key F1 (2 bytes): Left, Right,
      *> Up, Down, Tab, Backtab, -, -, Delete, Backspace, -, Insert,
      *> Home, End.
       01  WS-KEY-LISTS.
           05  FILLER PIC S9(4) COMP-5 VALUE 331.
           05  FILLER PIC S9(4) COMP-5 VALUE 333.
           05  FILLER PIC S9(4) COMP-5 VALUE 328.
           05  FILLER PIC S9(4) COMP-5 VALUE 336.
           05  FILLER PIC S9(4) COMP-5 VALUE 9.
           05  FILLER PIC S9(4) COMP-5 VALUE 271.
           05  FILLER PIC S9(4) COMP-5 VALUE 0.
           05  FILLER PIC S9(4) COMP-5 VALUE 0.
           05  FILLER PIC S9(4) COMP-5 VALUE 339.
           05  FILLER PIC S9(4) COMP-5 VALUE 8.
           05  FILLER PIC S9(4) COMP-5 VALUE 0.
           05  FILLER PIC S9(4) COMP-5 VALUE 338.
           05  FILLER PIC S9(4) COMP-5 VALUE 327.
           05  FILLER PIC S9(4) COMP-5 VALUE 335.
           05  FILLER PIC S9(4) COMP-5 VALUE 315.

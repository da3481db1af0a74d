      *> RepeatGroupBlock: the block of SET-REPEAT-GROUP,
      *> GET-REPEAT-GROUP and DELETE-REPEAT-GROUP; member fields
      *> repeated in rows (and columns) of occurrences, like a table.
      *>     MOVE 1 TO KIV-RPG-ID
      *>     MOVE 2 TO KIV-RPG-ROW
      *>     MOVE 300 TO KIV-RPG-WIDTH
      *>     MOVE 60 TO KIV-RPG-HEIGHT
      *>     MOVE 50 TO KIV-RPG-ROW-COUNT
      *>     MOVE 2 TO KIV-RPG-MEMBER-COUNT
      *>     MOVE 1 TO KIV-RPG-MEMBER-ID(1)
      *>     MOVE 2 TO KIV-RPG-MEMBER-ID(2)
      *>     MOVE 4 TO KIV-RPG-MEMBER-BYTES
      *>     SET KIV-SET-REPEAT-GROUP TO TRUE
      *>     CALL "kiv" USING KIV-CODE-BLOCK KIV-REPEAT-GROUP-BLOCK
      *> The members are occurrence 1; further occurrences are fields
      *> of their own, made for the rows the frame has room for
      *> (KIV-RPG-VISIBLE-ROWS). Ids are 1 to 100; id 0 takes the
      *> lowest free. Behind the member ids KIV-RPG-DATA holds either
      *> -1, a length and a file name (the group shows that text file)
      *> or the initial texts per occurrence. GET-REPEAT-GROUP with
      *> KIV-RPG-MEMBER-BYTES 0 returns all of it and sets the count.
      *> Before using the block again:
      *>     INITIALIZE KIV-REPEAT-GROUP-BLOCK ALL TO VALUE
       01  KIV-REPEAT-GROUP-BLOCK.
           05  KIV-RPG-RESULT          PIC S9(4) COMP-5 VALUE 0.
               88  KIV-RPG-DONE        VALUE 0.
      *> The lengths: this table 10 bytes, 44 bytes of numbers, 4 of
      *> letters, the room for members and what follows them, and
      *> the bytes of member ids.
           05  KIV-RPG-LENGTHS.
               10  KIV-RPG-TABLE-SIZE  PIC S9(4) COMP-5 VALUE 10.
               10  KIV-RPG-NUMBERS-SIZE
                                       PIC S9(4) COMP-5 VALUE 44.
               10  KIV-RPG-LETTERS-SIZE
                                       PIC S9(4) COMP-5 VALUE 4.
               10  KIV-RPG-DATA-SIZE   PIC S9(4) COMP-5 VALUE 200.
               10  KIV-RPG-MEMBER-BYTES
                                       PIC S9(4) COMP-5 VALUE 0.
      *> The frame: row and column of its corner, width and height in
      *> tenths of a cell. Occurrence offsets count from 0.
           05  KIV-RPG-NUMBERS.
               10  KIV-RPG-ID          PIC S9(4) COMP-5 VALUE 0.
               10  KIV-RPG-ROW         PIC S9(4) COMP-5 VALUE 0.
               10  KIV-RPG-COLUMN      PIC S9(4) COMP-5 VALUE 0.
               10  KIV-RPG-WIDTH       PIC S9(4) COMP-5 VALUE 0.
               10  KIV-RPG-HEIGHT      PIC S9(4) COMP-5 VALUE 0.
               10  KIV-RPG-ROW-COUNT   PIC S9(4) COMP-5 VALUE 0.
               10  KIV-RPG-VISIBLE-ROWS
                                       PIC S9(4) COMP-5 VALUE 0.
               10  KIV-RPG-ROW-SPACING PIC S9(4) COMP-5 VALUE 0.
               10  KIV-RPG-FIRST-OCCURRENCE
                                       PIC S9(4) COMP-5 VALUE 0.
      *> Occurrences per page; 0: the visible ones.
               10  KIV-RPG-PAGE-STEP   PIC S9(4) COMP-5 VALUE 0.
               10  KIV-RPG-VERTICAL-BAR
                                       PIC S9(4) COMP-5 VALUE 0.
               10  KIV-RPG-COLUMN-COUNT
                                       PIC S9(4) COMP-5 VALUE 0.
               10  KIV-RPG-RESERVED-24 PIC S9(4) COMP-5 VALUE 0.
               10  KIV-RPG-COLUMN-GAP  PIC S9(4) COMP-5 VALUE 0.
               10  KIV-RPG-TEXT-OFFSET PIC S9(4) COMP-5 VALUE 0.
      *> 0 regular, -2 column repeat, else characters per side page.
               10  KIV-RPG-SIDE-PAGE-STEP
                                       PIC S9(4) COMP-5 VALUE 0.
               10  KIV-RPG-HORIZONTAL-BAR
                                       PIC S9(4) COMP-5 VALUE 0.
               10  KIV-RPG-CURRENT-OCCURRENCE
                                       PIC S9(4) COMP-5 VALUE 0.
               10  KIV-RPG-RESERVED-36 PIC S9(4) COMP-5 VALUE 0.
               10  KIV-RPG-BUFFER-SLOT PIC S9(4) COMP-5 VALUE 0.
               10  KIV-RPG-OCCURRENCE-LENGTH
                                       PIC S9(4) COMP-5 VALUE 0.
               10  KIV-RPG-MEMBER-COUNT
                                       PIC S9(4) COMP-5 VALUE 0.
           05  KIV-RPG-LETTERS.
      *> A frame letter ("l" a line) draws a frame round the group.
               10  KIV-RPG-FRAME       PIC X VALUE LOW-VALUE.
      *> "v" Tab runs through the visible rows, "a" through all; "w"
      *> as "a", and a text member's rows wrap words: a word typed past
      *> a row's end goes on to the next row, Enter ends a line with
      *> the hard line end X"B6", a deletion pulls words up again.
               10  KIV-RPG-TABBING     PIC X VALUE LOW-VALUE.
               10  KIV-RPG-SPACING-FLAGS
                                       USAGE BINARY-CHAR UNSIGNED
                                       VALUE 0.
               10  KIV-RPG-SPARE-3     PIC X VALUE LOW-VALUE.
           05  KIV-RPG-MEMBERS.
               10  KIV-RPG-MEMBER-ID   PIC S9(4) COMP-5 VALUE 0
                                       OCCURS 100.
           05  KIV-RPG-DATA REDEFINES KIV-RPG-MEMBERS
                                       PIC X(200).

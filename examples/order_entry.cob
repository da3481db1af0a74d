      *> Order entry: the program to start from. It makes a panel
      *> library holding one panel with four fields and their labels,
      *> closes it, opens it again in a new session, loads the panel,
      *> binds the program's order record to it and shows what the
      *> runtime gives back. Then it shows the panel in its window and
      *> takes an order: the user types into the fields and presses
      *> Enter; the record holds what was typed. Without a display the
      *> input script order_entry.keys is the user, and the window is
      *> saved as order_entry.png.
      *>
      *> Every block comes from a copybook (examples/copybooks). Each is
      *> a record of its own whose VALUEs make it ready to use, so the
      *> program only moves what it means; INITIALIZE block ALL TO VALUE
      *> makes a block clean again before the next use.
      *>
      *> Built in the build tree (README: Building a program):
      *> cobc -x -fstatic-call -I examples/copybooks order_entry.cob
      *>      -L build/lib -lkiv -Q -Wl,-rpath,$PWD/build/lib
       IDENTIFICATION DIVISION.
       PROGRAM-ID. ORDER-ENTRY.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       COPY KIVCALL.
       COPY KIVLIB.
       COPY KIVPANEL.
       COPY KIVFIELD.
       COPY KIVSTAT.
       COPY KIVCONV.

      *> The record the panel's fields show and fill, in field order.
       01  ORDER-RECORD.
           05  ORDER-CUSTOMER          PIC X(20).
           05  ORDER-QUANTITY          PIC 9(3).
           05  ORDER-AMOUNT            PIC 9(4)V99.
           05  ORDER-PRIORITY          PIC X.

      *> Where the next field's value starts in ORDER-RECORD.
       01  WS-DATA-OFFSET              PIC S9(4) COMP-5 VALUE 0.
       01  WS-TEXT                     PIC 99.
       01  WS-STEP                     PIC X(30).
       01  WS-RESULT                   PIC S9(4).
       01  WS-SHOW-RESULT              PIC -9.
       01  WS-N1                       PIC Z(3)9.
       01  WS-N2                       PIC Z(3)9.
       01  WS-N3                       PIC Z(3)9.
       01  WS-N4                       PIC Z(3)9.
       01  WS-KIND                     PIC X(10).
      *> The panel's keys, by their place in its cursor-key list: left,
      *> right, up, down, next field (Tab), previous field (Shift+Tab),
      *> two unused places, Delete, Backspace, an unused place, Insert,
      *> Home and End.
       01  WS-CURSOR-KEYS.
           05  FILLER                  PIC S9(4) COMP-5 VALUE 331.
           05  FILLER                  PIC S9(4) COMP-5 VALUE 333.
           05  FILLER                  PIC S9(4) COMP-5 VALUE 328.
           05  FILLER                  PIC S9(4) COMP-5 VALUE 336.
           05  FILLER                  PIC S9(4) COMP-5 VALUE 9.
           05  FILLER                  PIC S9(4) COMP-5 VALUE 271.
           05  FILLER                  PIC S9(4) COMP-5 VALUE 0.
           05  FILLER                  PIC S9(4) COMP-5 VALUE 0.
           05  FILLER                  PIC S9(4) COMP-5 VALUE 339.
           05  FILLER                  PIC S9(4) COMP-5 VALUE 8.
           05  FILLER                  PIC S9(4) COMP-5 VALUE 0.
           05  FILLER                  PIC S9(4) COMP-5 VALUE 338.
           05  FILLER                  PIC S9(4) COMP-5 VALUE 327.
           05  FILLER                  PIC S9(4) COMP-5 VALUE 335.
      *> The keys that end the converse: Enter and Esc.
       01  WS-EXIT-KEYS.
           05  FILLER                  PIC S9(4) COMP-5 VALUE 13.
           05  FILLER                  PIC S9(4) COMP-5 VALUE 27.
       01  WS-LABEL-ROW                PIC S9(4) COMP-5.
       01  WS-LABEL                    PIC X(10).
       PROCEDURE DIVISION.
           PERFORM WRITE-LIBRARY
           PERFORM READ-LIBRARY
           PERFORM TAKE-ORDER
           SET KIV-END-SESSION TO TRUE
           CALL "kiv" USING KIV-CODE-BLOCK KIV-RESULT-BLOCK
           STOP RUN.

      *> A new library "orders.pan" with the panel ORDERS in it.
       WRITE-LIBRARY.
           MOVE "orders.pan" TO KIV-LIB-FILE-NAME
           SET KIV-LIB-READ-WRITE TO TRUE
           SET KIV-CREATE-LIBRARY TO TRUE
           CALL "kiv" USING KIV-CODE-BLOCK KIV-LIBRARY-BLOCK
           MOVE "CREATE-LIBRARY" TO WS-STEP
           MOVE KIV-LIB-RESULT TO WS-RESULT
           PERFORM CHECK-RESULT

      *> The panel: 50 columns by 10 rows, with a window caption, then
      *> its cursor keys and its exit keys.
           MOVE "ORDERS" TO KIV-PAN-NAME
           MOVE 50 TO KIV-PAN-WIDTH
           MOVE 10 TO KIV-PAN-HEIGHT
           MOVE "Order entry" TO KIV-PAN-TEXTS
           MOVE WS-CURSOR-KEYS TO KIV-PAN-TEXTS(12:28)
           MOVE WS-EXIT-KEYS TO KIV-PAN-TEXTS(40:4)
           MOVE 11 TO KIV-PAN-CAPTION-LENGTH
           MOVE 28 TO KIV-PAN-CURSOR-KEYS-LENGTH
           MOVE 4 TO KIV-PAN-EXIT-KEYS-LENGTH
           MOVE 43 TO KIV-PAN-TEXTS-SIZE
           SET KIV-SET-PANEL TO TRUE
           CALL "kiv" USING KIV-CODE-BLOCK KIV-PANEL-BLOCK
           MOVE "SET-PANEL" TO WS-STEP
           MOVE KIV-PAN-RESULT TO WS-RESULT
           PERFORM CHECK-RESULT

      *> The fields, each with its picture as its first text.
           INITIALIZE KIV-FIELD-BLOCK ALL TO VALUE
           MOVE "CUSTOMER" TO KIV-FLD-NAME
           MOVE 2 TO KIV-FLD-ROW
           MOVE LENGTH OF ORDER-CUSTOMER TO KIV-FLD-WIDTH
                                            KIV-FLD-DATA-LENGTH
      *> Shown while the record holds no customer yet.
           MOVE "X(20)new customer" TO KIV-FLD-TEXTS
           MOVE 5 TO KIV-FLD-FORMAT-LENGTH
           MOVE 12 TO KIV-FLD-VALUE-LENGTH
           PERFORM ADD-FIELD

           INITIALIZE KIV-FIELD-BLOCK ALL TO VALUE
           MOVE "QUANTITY" TO KIV-FLD-NAME
           MOVE 4 TO KIV-FLD-ROW
           SET KIV-FLD-NUMERIC TO TRUE
           MOVE 3 TO KIV-FLD-WIDTH
           MOVE LENGTH OF ORDER-QUANTITY TO KIV-FLD-DATA-LENGTH
           MOVE "ZZ9" TO KIV-FLD-TEXTS
           MOVE 3 TO KIV-FLD-FORMAT-LENGTH
           PERFORM ADD-FIELD

           INITIALIZE KIV-FIELD-BLOCK ALL TO VALUE
           MOVE "AMOUNT" TO KIV-FLD-NAME
           MOVE 5 TO KIV-FLD-ROW
           SET KIV-FLD-NUMERIC TO TRUE
           MOVE 7 TO KIV-FLD-WIDTH
           MOVE LENGTH OF ORDER-AMOUNT TO KIV-FLD-DATA-LENGTH
           MOVE "ZZZ9.99" TO KIV-FLD-TEXTS
           MOVE 7 TO KIV-FLD-FORMAT-LENGTH
           PERFORM ADD-FIELD

      *> A check box: its caption, then its values checked and not.
           INITIALIZE KIV-FIELD-BLOCK ALL TO VALUE
           MOVE "PRIORITY" TO KIV-FLD-NAME
           MOVE 7 TO KIV-FLD-ROW
           SET KIV-FLD-CHECK-BOX TO TRUE
      *> Room for the box and its caption: 16 cells.
           MOVE 160 TO KIV-FLD-WIDTH-TENTHS
      *> Wide enough for the box and its caption.
           MOVE 16 TO KIV-FLD-WIDTH
           MOVE LENGTH OF ORDER-PRIORITY TO KIV-FLD-DATA-LENGTH
           MOVE "Urgent orderYN" TO KIV-FLD-TEXTS
           MOVE 12 TO KIV-FLD-CAPTION-LENGTH
           MOVE 2 TO KIV-FLD-VALUE-LIST-LENGTH
           PERFORM ADD-FIELD

      *> A label in front of each field, two columns from the edge.
           MOVE 2 TO WS-LABEL-ROW
           MOVE "Customer" TO WS-LABEL
           PERFORM ADD-LABEL
           MOVE 4 TO WS-LABEL-ROW
           MOVE "Quantity" TO WS-LABEL
           PERFORM ADD-LABEL
           MOVE 5 TO WS-LABEL-ROW
           MOVE "Amount" TO WS-LABEL
           PERFORM ADD-LABEL

      *> Written to the library, which is closed with the session.
           SET KIV-WRITE-PANEL TO TRUE
           CALL "kiv" USING KIV-CODE-BLOCK KIV-RESULT-BLOCK
           MOVE "WRITE-PANEL" TO WS-STEP
           MOVE KIV-RESULT TO WS-RESULT
           PERFORM CHECK-RESULT
           SET KIV-CLOSE-LIBRARY TO TRUE
           CALL "kiv" USING KIV-CODE-BLOCK KIV-RESULT-BLOCK
           SET KIV-END-SESSION TO TRUE
           CALL "kiv" USING KIV-CODE-BLOCK KIV-RESULT-BLOCK
           DISPLAY "orders.pan written with the panel ORDERS".

      *> Column 14 for every field, unless given a width on the screen
      *> (in tenths of a cell) as wide as it has characters; the
      *> value's place in ORDER-RECORD follows the field before; the
      *> texts' total from their lengths.
       ADD-FIELD.
           MOVE 14 TO KIV-FLD-COLUMN
           IF KIV-FLD-WIDTH-TENTHS = 0
               COMPUTE KIV-FLD-WIDTH-TENTHS = KIV-FLD-WIDTH * 10
           END-IF
           MOVE WS-DATA-OFFSET TO KIV-FLD-DATA-OFFSET
           ADD KIV-FLD-DATA-LENGTH TO WS-DATA-OFFSET
           MOVE 0 TO KIV-FLD-TEXTS-SIZE
           PERFORM VARYING WS-TEXT FROM 1 BY 1 UNTIL WS-TEXT > 9
               ADD KIV-FLD-TEXT-LENGTH(WS-TEXT) TO KIV-FLD-TEXTS-SIZE
           END-PERFORM
           SET KIV-SET-FIELD TO TRUE
           CALL "kiv" USING KIV-CODE-BLOCK KIV-FIELD-BLOCK
           MOVE "SET-FIELD" TO WS-STEP
           MOVE KIV-FLD-RESULT TO WS-RESULT
           PERFORM CHECK-RESULT.

       ADD-LABEL.
           INITIALIZE KIV-STATIC-BLOCK ALL TO VALUE
           MOVE WS-LABEL-ROW TO KIV-STA-ROW
           MOVE 2 TO KIV-STA-COLUMN
           MOVE WS-LABEL TO KIV-STA-TEXT
           MOVE 10 TO KIV-STA-TEXT-SIZE KIV-STA-TEXT-LENGTH
           SET KIV-SET-STATIC-ITEM TO TRUE
           CALL "kiv" USING KIV-CODE-BLOCK KIV-STATIC-BLOCK
           MOVE "SET-STATIC-ITEM" TO WS-STEP
           MOVE KIV-STA-RESULT TO WS-RESULT
           PERFORM CHECK-RESULT.

       READ-LIBRARY.
      *> Read only: the block's VALUE.
           INITIALIZE KIV-LIBRARY-BLOCK ALL TO VALUE
           MOVE "orders.pan" TO KIV-LIB-FILE-NAME
           SET KIV-OPEN-LIBRARY TO TRUE
           CALL "kiv" USING KIV-CODE-BLOCK KIV-LIBRARY-BLOCK
           MOVE "OPEN-LIBRARY" TO WS-STEP
           MOVE KIV-LIB-RESULT TO WS-RESULT
           PERFORM CHECK-RESULT

      *> With no window open, LOAD-PANEL opens one named after the
      *> panel.
           MOVE "ORDERS" TO KIV-NAME
           SET KIV-LOAD-PANEL TO TRUE
           CALL "kiv" USING KIV-CODE-BLOCK KIV-NAME-BLOCK
           MOVE "LOAD-PANEL" TO WS-STEP
           MOVE KIV-NAME-RESULT TO WS-RESULT
           PERFORM CHECK-RESULT

      *> The record itself is the block of BIND-DATA-AREA; the runtime
      *> keeps its address and writes nothing into it.
           MOVE LOW-VALUES TO ORDER-RECORD
           SET KIV-BIND-DATA-AREA TO TRUE
           CALL "kiv" USING KIV-CODE-BLOCK ORDER-RECORD

           PERFORM SHOW-PANEL
           PERFORM SHOW-AMOUNT-FIELD
           PERFORM SHOW-ALL-FIELDS
           PERFORM SHOW-CUSTOMER-VALUE.

      *> GET-PANEL with every text length 0 returns all the texts.
       SHOW-PANEL.
           INITIALIZE KIV-PANEL-BLOCK ALL TO VALUE
           MOVE "ORDERS" TO KIV-PAN-NAME
           MOVE LENGTH OF KIV-PAN-TEXTS TO KIV-PAN-TEXTS-SIZE
           SET KIV-GET-PANEL TO TRUE
           CALL "kiv" USING KIV-CODE-BLOCK KIV-PANEL-BLOCK
           MOVE "GET-PANEL" TO WS-STEP
           MOVE KIV-PAN-RESULT TO WS-RESULT
           PERFORM CHECK-RESULT
           MOVE KIV-PAN-WIDTH TO WS-N1
           MOVE KIV-PAN-HEIGHT TO WS-N2
           MOVE KIV-PAN-FIELD-COUNT TO WS-N3
           DISPLAY "panel " FUNCTION TRIM(KIV-PAN-NAME) ": "
               FUNCTION TRIM(WS-N1) " x " FUNCTION TRIM(WS-N2)
               " cells, " FUNCTION TRIM(WS-N3) " fields, caption '"
               KIV-PAN-TEXTS(KIV-PAN-TITLE-LENGTH + 1:
                             KIV-PAN-CAPTION-LENGTH) "'"
           MOVE KIV-PAN-DATA-LENGTH TO WS-N1
           MOVE LENGTH OF ORDER-RECORD TO WS-N2
           DISPLAY "data record: " FUNCTION TRIM(WS-N1)
               " bytes (ORDER-RECORD: " FUNCTION TRIM(WS-N2) ")".

      *> GET-FIELD by name: the id 0 and the name.
       SHOW-AMOUNT-FIELD.
           INITIALIZE KIV-FIELD-BLOCK ALL TO VALUE
           MOVE "AMOUNT" TO KIV-FLD-NAME
           MOVE LENGTH OF KIV-FLD-TEXTS TO KIV-FLD-TEXTS-SIZE
           SET KIV-GET-FIELD TO TRUE
           CALL "kiv" USING KIV-CODE-BLOCK KIV-FIELD-BLOCK
           MOVE "GET-FIELD" TO WS-STEP
           MOVE KIV-FLD-RESULT TO WS-RESULT
           PERFORM CHECK-RESULT
           MOVE KIV-FLD-ID TO WS-N1
           DISPLAY "field AMOUNT: id " FUNCTION TRIM(WS-N1) ", picture "
               KIV-FLD-TEXTS(1:KIV-FLD-FORMAT-LENGTH).

      *> NEXT-FIELD from the start: the fields in row order, then 1.
       SHOW-ALL-FIELDS.
           DISPLAY "name      kind       row column offset length"
           INITIALIZE KIV-FIELD-BLOCK ALL TO VALUE
           SET KIV-FLD-FROM-START TO TRUE
           SET KIV-NEXT-FIELD TO TRUE
           CALL "kiv" USING KIV-CODE-BLOCK KIV-FIELD-BLOCK
           PERFORM UNTIL NOT KIV-FLD-DONE
               EVALUATE TRUE
                   WHEN KIV-FLD-CHECK-BOX  MOVE "check box" TO WS-KIND
                   WHEN KIV-FLD-NUMERIC    MOVE "number" TO WS-KIND
                   WHEN OTHER              MOVE "text" TO WS-KIND
               END-EVALUATE
               MOVE KIV-FLD-ROW TO WS-N1
               MOVE KIV-FLD-COLUMN TO WS-N2
               MOVE KIV-FLD-DATA-OFFSET TO WS-N3
               MOVE KIV-FLD-DATA-LENGTH TO WS-N4
               DISPLAY KIV-FLD-NAME(1:10) WS-KIND WS-N1 "   " WS-N2
                   "   " WS-N3 "   " WS-N4
               SET KIV-FLD-DONE TO TRUE
               CALL "kiv" USING KIV-CODE-BLOCK KIV-FIELD-BLOCK
           END-PERFORM.

      *> The bound record at work: an empty customer is filled with the
      *> field's initial text, in the record too; a customer the
      *> program moved there is the field's value.
       SHOW-CUSTOMER-VALUE.
           PERFORM GET-CUSTOMER-VALUE
           DISPLAY "CUSTOMER, record empty:  '" FUNCTION TRIM(
               KIV-FLD-TEXTS(1:KIV-FLD-VALUE-LENGTH) TRAILING)
               "', ORDER-CUSTOMER '"
               FUNCTION TRIM(ORDER-CUSTOMER TRAILING) "'"
           MOVE "Miller Hardware" TO ORDER-CUSTOMER
           PERFORM GET-CUSTOMER-VALUE
           DISPLAY "CUSTOMER, record filled: '" FUNCTION TRIM(
               KIV-FLD-TEXTS(1:KIV-FLD-VALUE-LENGTH) TRAILING) "'".

       GET-CUSTOMER-VALUE.
           INITIALIZE KIV-FIELD-BLOCK ALL TO VALUE
           MOVE "CUSTOMER" TO KIV-FLD-NAME
           MOVE LENGTH OF ORDER-CUSTOMER TO KIV-FLD-VALUE-LENGTH
                                            KIV-FLD-TEXTS-SIZE
           SET KIV-GET-CONTROL-VALUE TO TRUE
           CALL "kiv" USING KIV-CODE-BLOCK KIV-FIELD-BLOCK
           MOVE "GET-CONTROL-VALUE" TO WS-STEP
           MOVE KIV-FLD-RESULT TO WS-RESULT
           PERFORM CHECK-RESULT.

      *> The panel shown in its window and conversed: the input goes
      *> into ORDER-RECORD. A second look at the window shows what
      *> was typed (and is where the input script takes its picture),
      *> until Esc.
       TAKE-ORDER.
           PERFORM SHOW-AND-CONVERSE
           MOVE KIV-CNV-KEY TO WS-N1
           DISPLAY "converse ended with key " FUNCTION TRIM(WS-N1)
           DISPLAY "order: customer '"
               FUNCTION TRIM(ORDER-CUSTOMER TRAILING) "', quantity "
               ORDER-QUANTITY ", amount " ORDER-AMOUNT
           PERFORM SHOW-AND-CONVERSE
           MOVE KIV-CNV-KEY TO WS-N1
           DISPLAY "second look ended with key " FUNCTION TRIM(WS-N1).

       SHOW-AND-CONVERSE.
           SET KIV-SHOW-WINDOW TO TRUE
           CALL "kiv" USING KIV-CODE-BLOCK KIV-RESULT-BLOCK
           MOVE "SHOW-WINDOW" TO WS-STEP
           MOVE KIV-RESULT TO WS-RESULT
           PERFORM CHECK-RESULT
           INITIALIZE KIV-CONVERSE-BLOCK ALL TO VALUE
           MOVE "ORDERS" TO KIV-CNV-PANEL
           SET KIV-CONVERSE TO TRUE
           CALL "kiv" USING KIV-CODE-BLOCK KIV-CONVERSE-BLOCK
           MOVE "CONVERSE" TO WS-STEP
           MOVE KIV-CNV-RESULT TO WS-RESULT
           PERFORM CHECK-RESULT.

      *> A call that was not done ends the program with its result.
       CHECK-RESULT.
           IF WS-RESULT NOT = 0
               MOVE WS-RESULT TO WS-SHOW-RESULT
               DISPLAY WS-STEP " answered " WS-SHOW-RESULT
               MOVE 1 TO RETURN-CODE
               STOP RUN
           END-IF.

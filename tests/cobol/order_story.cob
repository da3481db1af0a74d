      *> The story of one order through kiv, typed by an input script
      *> (order_story.keys): a customer, an amount with a sign and
      *> decimals, a radio group whose selection follows the cursor, and
      *> a repeat group of item rows paged down and typed into; F1 ends
      *> it. The record then holds what COBOL itself computes for each
      *> item.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. ORDER-STORY.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       COPY KIVCALL.
       COPY KIVWIN.
       COPY KIVPANEL.
       COPY KIVFIELD.
       COPY KIVGROUP.
       COPY KIVRGRP.
       COPY TESTWS.
       01  WS-WHICH                    PIC 9 VALUE 1.
       01  WS-ROW                      PIC 99.
      *> Cursor keys: Left, Right, Up, Down, Tab, Backtab, -, -, Delete,
      *> Backspace, -, Insert, Home, End, PgUp, PgDn; exit key F1.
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
           05  FILLER PIC S9(4) COMP-5 VALUE 329.
           05  FILLER PIC S9(4) COMP-5 VALUE 337.
           05  FILLER PIC S9(4) COMP-5 VALUE 315.
      *> DISPLAY-AND-CONVERSE: the ConverseBlock's parts and the record.
       COPY TESTCNVB REPLACING ==:DATA-SIZE:== BY ==78==.
           05  ORDER-RECORD.
               10  ORDER-CUSTOMER      PIC X(20).
               10  ORDER-AMOUNT        PIC S9(4)V99.
               10  ORDER-CASH          PIC X.
               10  ORDER-CARD          PIC X.
               10  ORDER-ITEM          PIC X(5) OCCURS 10.
       01  WS-AMOUNT-WANT              PIC S9(4)V99.
       01  WS-SHOW-AMOUNT              PIC -9(4).99.
       LINKAGE SECTION.
       01  CALL-BLOCK.
           05  CALL-RESULT             PIC S9(4) COMP-5.
       PROCEDURE DIVISION.
           MOVE "kiv" TO WS-ENTRY
           PERFORM OPEN-PANEL-WINDOW
           PERFORM DEFINE-PANEL
           MOVE SPACES TO ORDER-CUSTOMER
           MOVE ZERO TO ORDER-AMOUNT
           MOVE SPACES TO ORDER-CASH ORDER-CARD
           PERFORM VARYING WS-ROW FROM 1 BY 1 UNTIL WS-ROW > 10
               MOVE "ROW" TO ORDER-ITEM(WS-ROW)(1:3)
               MOVE WS-ROW TO ORDER-ITEM(WS-ROW)(4:2)
           END-PERFORM

           MOVE LOW-VALUES TO KIV-CNV-NUMBERS KIV-CNV-LETTERS
           PERFORM CONVERSE-PANEL

           MOVE "key that ended it" TO WS-LABEL
           MOVE 315 TO WS-WANT
           PERFORM EXPECT-KEY
           MOVE "customer" TO WS-LABEL
           MOVE ORDER-CUSTOMER TO WS-TEXT-GOT
           MOVE "Miller" TO WS-TEXT-WANT
           PERFORM CHECK-TEXT
      *> The amount as COBOL holds it: the sign overpunched.
           MOVE -123.45 TO WS-AMOUNT-WANT
           MOVE "amount" TO WS-LABEL
           IF ORDER-AMOUNT NOT = WS-AMOUNT-WANT
               MOVE ORDER-AMOUNT TO WS-SHOW-AMOUNT
               DISPLAY "FAIL kiv amount got " WS-SHOW-AMOUNT
                   " stored '" ORDER-RECORD(21:6) "'"
               ADD 1 TO WS-FAILURES
           END-IF
           MOVE "cash, card" TO WS-LABEL
           MOVE SPACES TO WS-TEXT-GOT
           STRING ORDER-CASH ORDER-CARD DELIMITED BY SIZE
               INTO WS-TEXT-GOT
           MOVE "NY" TO WS-TEXT-WANT
           PERFORM CHECK-TEXT
      *> The page down showed rows 5 to 8; the item went into row 5.
           PERFORM VARYING WS-ROW FROM 1 BY 1 UNTIL WS-ROW > 10
               MOVE SPACES TO WS-LABEL
               STRING "item row " WS-ROW DELIMITED BY SIZE
                   INTO WS-LABEL
               MOVE ORDER-ITEM(WS-ROW) TO WS-TEXT-GOT
               IF WS-ROW = 5
                   MOVE "WIDGT" TO WS-TEXT-WANT
               ELSE
                   MOVE "ROW" TO WS-TEXT-WANT
                   MOVE WS-ROW TO WS-TEXT-WANT(4:2)
               END-IF
               PERFORM CHECK-TEXT
           END-PERFORM

           PERFORM END-SESSION
           IF WS-FAILURES > 0
               DISPLAY "FAILURES: " WS-FAILURES
               MOVE 1 TO RETURN-CODE
           ELSE
               DISPLAY "the order holds what was typed"
               MOVE 0 TO RETURN-CODE
           END-IF
           STOP RUN.

       DEFINE-PANEL.
           PERFORM NEW-PANEL
      *> The whole record, the item rows the frame does not show too.
           MOVE LENGTH OF ORDER-RECORD TO KIV-PAN-DATA-LENGTH
           MOVE 32 TO KIV-PAN-CURSOR-KEYS-LENGTH
           MOVE 2 TO KIV-PAN-EXIT-KEYS-LENGTH
           MOVE 34 TO KIV-PAN-TEXTS-SIZE
           MOVE WS-KEY-LISTS TO KIV-PAN-TEXTS(1:34)
           PERFORM SET-PANEL
           PERFORM NEW-ORDER-FIELD
           MOVE 1 TO KIV-FLD-ID KIV-FLD-ROW KIV-FLD-TAB-POSITION
           MOVE 0 TO KIV-FLD-DATA-OFFSET
           MOVE 20 TO KIV-FLD-WIDTH KIV-FLD-DATA-LENGTH
           MOVE "CUSTOMER" TO KIV-FLD-NAME
           MOVE 5 TO KIV-FLD-FORMAT-LENGTH KIV-FLD-TEXTS-SIZE
           MOVE "X(20)" TO KIV-FLD-TEXTS(1:5)
           PERFORM SET-FIELD
           PERFORM NEW-ORDER-FIELD
           MOVE 2 TO KIV-FLD-ID KIV-FLD-ROW KIV-FLD-TAB-POSITION
           MOVE 20 TO KIV-FLD-DATA-OFFSET
           MOVE 6 TO KIV-FLD-DATA-LENGTH
           MOVE 8 TO KIV-FLD-WIDTH
           MOVE "AMOUNT" TO KIV-FLD-NAME
           SET KIV-FLD-NUMERIC TO TRUE
           MOVE 8 TO KIV-FLD-FORMAT-LENGTH KIV-FLD-TEXTS-SIZE
           MOVE "-ZZZ9.99" TO KIV-FLD-TEXTS(1:8)
           PERFORM SET-FIELD
           PERFORM NEW-ORDER-FIELD
           MOVE 3 TO KIV-FLD-ID KIV-FLD-TAB-POSITION
           MOVE 4 TO KIV-FLD-ROW
           MOVE 26 TO KIV-FLD-DATA-OFFSET
           MOVE "CASH" TO KIV-FLD-NAME
           PERFORM SET-RADIO
           PERFORM NEW-ORDER-FIELD
           MOVE 4 TO KIV-FLD-ID KIV-FLD-TAB-POSITION
           MOVE 5 TO KIV-FLD-ROW
           MOVE 27 TO KIV-FLD-DATA-OFFSET
           MOVE "CARD" TO KIV-FLD-NAME
           PERFORM SET-RADIO
           PERFORM NEW-ORDER-FIELD
           MOVE 5 TO KIV-FLD-ID KIV-FLD-TAB-POSITION
           MOVE 8 TO KIV-FLD-ROW
           MOVE 28 TO KIV-FLD-DATA-OFFSET
           MOVE 5 TO KIV-FLD-WIDTH KIV-FLD-DATA-LENGTH
           MOVE "ITEM" TO KIV-FLD-NAME
           MOVE 4 TO KIV-FLD-FORMAT-LENGTH KIV-FLD-TEXTS-SIZE
           MOVE "X(5)" TO KIV-FLD-TEXTS(1:4)
           PERFORM SET-FIELD
      *> CASH and CARD: the selection follows the cursor.
           INITIALIZE KIV-GROUP-BLOCK ALL TO VALUE
           MOVE 1 TO KIV-GRP-ID
           MOVE 4 TO KIV-GRP-ROW
           MOVE 2 TO KIV-GRP-MEMBER-COUNT
           MOVE 3 TO KIV-GRP-MEMBER-ID(1)
           MOVE 4 TO KIV-GRP-MEMBER-ID(2)
           MOVE 4 TO KIV-GRP-MEMBER-BYTES
           MOVE "a" TO KIV-GRP-KIND
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-GROUP-BLOCK
           SET KIV-SET-GROUP TO TRUE
           MOVE "SET-GROUP" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
      *> ITEM repeated in 10 rows, of which the frame shows 4.
           INITIALIZE KIV-REPEAT-GROUP-BLOCK ALL TO VALUE
           MOVE 1 TO KIV-RPG-ID
           MOVE 7 TO KIV-RPG-ROW
           MOVE 1 TO KIV-RPG-COLUMN
           MOVE 300 TO KIV-RPG-WIDTH
           MOVE 50 TO KIV-RPG-HEIGHT
           MOVE 10 TO KIV-RPG-ROW-COUNT
           MOVE 1 TO KIV-RPG-MEMBER-COUNT
           MOVE 5 TO KIV-RPG-MEMBER-ID(1)
           MOVE 2 TO KIV-RPG-MEMBER-BYTES KIV-RPG-DATA-SIZE
           SET ADDRESS OF CALL-BLOCK
               TO ADDRESS OF KIV-REPEAT-GROUP-BLOCK
           SET KIV-SET-REPEAT-GROUP TO TRUE
           MOVE "SET-REPEAT-GROUP" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           SET KIV-GET-REPEAT-GROUP TO TRUE
           MOVE "GET-REPEAT-GROUP" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           MOVE "visible rows" TO WS-LABEL
           MOVE KIV-RPG-VISIBLE-ROWS TO WS-GOT
           MOVE 4 TO WS-WANT
           PERFORM CHECK-VALUE.

       NEW-ORDER-FIELD.
           PERFORM NEW-FIELD
           MOVE 14 TO KIV-FLD-COLUMN.

       SET-RADIO.
           MOVE 1 TO KIV-FLD-DATA-LENGTH KIV-FLD-WIDTH
           MOVE 100 TO KIV-FLD-WIDTH-TENTHS
           SET KIV-FLD-RADIO-BUTTON TO TRUE
           MOVE 2 TO KIV-FLD-VALUE-LIST-LENGTH KIV-FLD-TEXTS-SIZE
           MOVE "YN" TO KIV-FLD-TEXTS(1:2)
           PERFORM SET-FIELD.

       COPY TESTCALL.
       COPY TESTCHK.
       COPY TESTCONV REPLACING ==:WINDOW:== BY =="ORDERWIN"==
           ==:PANEL:== BY =="ORDER"==
           ==:COLUMNS:== BY ==60== ==:ROWS:== BY ==16==.

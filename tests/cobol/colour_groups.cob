      *> Colour groups as a program meets them, in kiv and in dm6local:
      *> NAME and CITY in a group coloured while the cursor is in it,
      *> typed into by SET-TYPE-AHEAD and left with Tab; ITEM and QTY
      *> repeated in 10 rows and held in a colour-hold group, whose
      *> current row the program moves with BIND-REPEAT-GROUP-AREAS
      *> and shows with DISPLAY-PANEL, then types into row 3. The record
      *> holds what was typed (without a display each converse ends at
      *> once as a time-out and leaves it as it was), and GET-FIELD
      *> reads every member's own colour back: the highlight never
      *> sticks to a field.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. COLOUR-GROUPS.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       COPY KIVCALL.
       COPY KIVWIN.
       COPY KIVPANEL.
       COPY KIVFIELD.
       COPY KIVGROUP.
       COPY KIVRGRP.
       COPY KIVRGBND.
       COPY TESTWS.
       01  WS-WHICH                    PIC 9.
       01  WS-ROW                      PIC 99.
       01  WS-ID                       PIC 9.
       COPY TESTKEYS.
      *> "Smith", Tab, "Paris", Tab, "x", F1.
       01  WS-TYPED.
           05  WS-TYPED-RESULT         PIC S9(4) COMP-5 VALUE 0.
           05  WS-TYPED-LENGTH         PIC S9(4) COMP-5 VALUE 28.
           05  FILLER PIC S9(4) COMP-5 VALUE 83.
           05  FILLER PIC S9(4) COMP-5 VALUE 109.
           05  FILLER PIC S9(4) COMP-5 VALUE 105.
           05  FILLER PIC S9(4) COMP-5 VALUE 116.
           05  FILLER PIC S9(4) COMP-5 VALUE 104.
           05  FILLER PIC S9(4) COMP-5 VALUE 9.
           05  FILLER PIC S9(4) COMP-5 VALUE 80.
           05  FILLER PIC S9(4) COMP-5 VALUE 97.
           05  FILLER PIC S9(4) COMP-5 VALUE 114.
           05  FILLER PIC S9(4) COMP-5 VALUE 105.
           05  FILLER PIC S9(4) COMP-5 VALUE 115.
           05  FILLER PIC S9(4) COMP-5 VALUE 9.
           05  FILLER PIC S9(4) COMP-5 VALUE 120.
           05  FILLER PIC S9(4) COMP-5 VALUE 315.
      *> "W", F1.
       01  WS-ROW-TYPED.
           05  WS-ROW-TYPED-RESULT     PIC S9(4) COMP-5 VALUE 0.
           05  WS-ROW-TYPED-LENGTH     PIC S9(4) COMP-5 VALUE 4.
           05  FILLER PIC S9(4) COMP-5 VALUE 87.
           05  FILLER PIC S9(4) COMP-5 VALUE 315.
       COPY TESTCNVB REPLACING ==:DATA-SIZE:== BY ==130==.
           05  WS-RECORD.
               10  WS-NAME             PIC X(10).
               10  WS-CITY             PIC X(10).
               10  WS-NOTE             PIC X(10).
               10  WS-LINE             OCCURS 10.
                   15  WS-ITEM         PIC X(5).
                   15  WS-QTY          PIC X(5).
       01  WS-SAVED-RECORD             PIC X(130).
       01  WS-PANEL-NAME.
           05  WS-PANEL-RESULT         PIC S9(4) COMP-5 VALUE 0.
           05  FILLER                  PIC X(8) VALUE "GROUPS".
       LINKAGE SECTION.
       01  CALL-BLOCK.
           05  CALL-RESULT             PIC S9(4) COMP-5.
       PROCEDURE DIVISION.
           PERFORM VARYING WS-WHICH FROM 1 BY 1 UNTIL WS-WHICH > 2
               IF WS-WHICH = 1
                   MOVE "kiv" TO WS-ENTRY
               ELSE
                   MOVE "dm6local" TO WS-ENTRY
               END-IF
               PERFORM DEFINE-PANEL
               PERFORM TYPE-INTO-GROUP
               PERFORM HOLD-A-ROW
               PERFORM CHECK-OWN-COLOURS
               PERFORM END-SESSION
           END-PERFORM
           IF WS-FAILURES > 0
               DISPLAY "FAILURES: " WS-FAILURES
               MOVE 1 TO RETURN-CODE
           ELSE
               DISPLAY "the colour groups kept the data and colours"
               MOVE 0 TO RETURN-CODE
           END-IF
           STOP RUN.

       DEFINE-PANEL.
           PERFORM OPEN-PANEL-WINDOW
           PERFORM NEW-PANEL
           MOVE LENGTH OF WS-RECORD TO KIV-PAN-DATA-LENGTH
           MOVE 28 TO KIV-PAN-CURSOR-KEYS-LENGTH
           MOVE 2 TO KIV-PAN-EXIT-KEYS-LENGTH
           MOVE 30 TO KIV-PAN-TEXTS-SIZE
           MOVE WS-KEY-LISTS TO KIV-PAN-TEXTS(1:30)
           PERFORM SET-PANEL
           PERFORM NEW-GROUP-FIELD
           MOVE 1 TO KIV-FLD-ID KIV-FLD-ROW KIV-FLD-TAB-POSITION
           MOVE 0 TO KIV-FLD-DATA-OFFSET
           MOVE "NAME" TO KIV-FLD-NAME
           PERFORM SET-TEN
           PERFORM NEW-GROUP-FIELD
           MOVE 2 TO KIV-FLD-ID KIV-FLD-ROW KIV-FLD-TAB-POSITION
           MOVE 10 TO KIV-FLD-DATA-OFFSET
           MOVE "CITY" TO KIV-FLD-NAME
           PERFORM SET-TEN
           PERFORM NEW-GROUP-FIELD
           MOVE 3 TO KIV-FLD-ID KIV-FLD-TAB-POSITION
           MOVE 4 TO KIV-FLD-ROW
           MOVE 20 TO KIV-FLD-DATA-OFFSET
           MOVE "NOTE" TO KIV-FLD-NAME
           PERFORM SET-TEN
           PERFORM NEW-GROUP-FIELD
           MOVE 4 TO KIV-FLD-ID KIV-FLD-TAB-POSITION
           MOVE 7 TO KIV-FLD-ROW
           MOVE 30 TO KIV-FLD-DATA-OFFSET
           MOVE "ITEM" TO KIV-FLD-NAME
           PERFORM SET-FIVE
           PERFORM NEW-GROUP-FIELD
           MOVE 5 TO KIV-FLD-ID KIV-FLD-TAB-POSITION
           MOVE 7 TO KIV-FLD-ROW
           MOVE 22 TO KIV-FLD-COLUMN
           MOVE 35 TO KIV-FLD-DATA-OFFSET
           MOVE "QTY" TO KIV-FLD-NAME
           PERFORM SET-FIVE
      *> NAME and CITY: coloured 9 while the cursor is in them.
           INITIALIZE KIV-GROUP-BLOCK ALL TO VALUE
           MOVE 1 TO KIV-GRP-ID KIV-GRP-ROW
           MOVE 14 TO KIV-GRP-COLUMN
           MOVE 100 TO KIV-GRP-WIDTH
           MOVE 20 TO KIV-GRP-HEIGHT
           MOVE 2 TO KIV-GRP-MEMBER-COUNT
           MOVE 1 TO KIV-GRP-MEMBER-ID(1)
           MOVE 2 TO KIV-GRP-MEMBER-ID(2)
           MOVE 4 TO KIV-GRP-MEMBER-BYTES
           MOVE 9 TO KIV-GRP-HIGHLIGHT
           MOVE "t" TO KIV-GRP-KIND
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-GROUP-BLOCK
           SET KIV-SET-GROUP TO TRUE
           MOVE "SET-GROUP t" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
      *> ITEM and QTY: the current row keeps colour 9.
           INITIALIZE KIV-GROUP-BLOCK ALL TO VALUE
           MOVE 2 TO KIV-GRP-ID
           MOVE 7 TO KIV-GRP-ROW
           MOVE 14 TO KIV-GRP-COLUMN
           MOVE 130 TO KIV-GRP-WIDTH
           MOVE 10 TO KIV-GRP-HEIGHT
           MOVE 2 TO KIV-GRP-MEMBER-COUNT
           MOVE 4 TO KIV-GRP-MEMBER-ID(1)
           MOVE 5 TO KIV-GRP-MEMBER-ID(2)
           MOVE 4 TO KIV-GRP-MEMBER-BYTES
           MOVE 9 TO KIV-GRP-HIGHLIGHT
           MOVE "h" TO KIV-GRP-KIND
           SET KIV-SET-GROUP TO TRUE
           MOVE "SET-GROUP h" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
      *> ITEM and QTY in 10 rows, of which the frame shows 4.
           INITIALIZE KIV-REPEAT-GROUP-BLOCK ALL TO VALUE
           MOVE 1 TO KIV-RPG-ID
           MOVE 6 TO KIV-RPG-ROW
           MOVE 1 TO KIV-RPG-COLUMN
           MOVE 300 TO KIV-RPG-WIDTH
           MOVE 50 TO KIV-RPG-HEIGHT
           MOVE 10 TO KIV-RPG-ROW-COUNT
           MOVE 2 TO KIV-RPG-MEMBER-COUNT
           MOVE 4 TO KIV-RPG-MEMBER-ID(1)
           MOVE 5 TO KIV-RPG-MEMBER-ID(2)
           MOVE 4 TO KIV-RPG-MEMBER-BYTES KIV-RPG-DATA-SIZE
           SET ADDRESS OF CALL-BLOCK
               TO ADDRESS OF KIV-REPEAT-GROUP-BLOCK
           SET KIV-SET-REPEAT-GROUP TO TRUE
           MOVE "SET-REPEAT-GROUP" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           MOVE SPACES TO WS-RECORD
           PERFORM VARYING WS-ROW FROM 1 BY 1 UNTIL WS-ROW > 10
               MOVE "ROW" TO WS-ITEM(WS-ROW)(1:3)
               MOVE WS-ROW TO WS-ITEM(WS-ROW)(4:2)
               MOVE WS-ROW TO WS-QTY(WS-ROW)(1:2)
           END-PERFORM.

       TYPE-INTO-GROUP.
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF WS-TYPED
           SET KIV-SET-TYPE-AHEAD TO TRUE
           MOVE "SET-TYPE-AHEAD" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           MOVE LOW-VALUES TO KIV-CNV-NUMBERS KIV-CNV-LETTERS
           MOVE 1 TO KIV-CNV-CURSOR-FIELD-ID
           PERFORM CONVERSE-PANEL
           MOVE "key that ended the typing" TO WS-LABEL
           MOVE 315 TO WS-WANT
           PERFORM EXPECT-KEY
           MOVE "name" TO WS-LABEL
           MOVE WS-NAME TO WS-TEXT-GOT
           MOVE "Smith" TO WS-TEXT-WANT
           PERFORM CHECK-TYPED
           MOVE "city" TO WS-LABEL
           MOVE WS-CITY TO WS-TEXT-GOT
           MOVE "Paris" TO WS-TEXT-WANT
           PERFORM CHECK-TYPED
           MOVE "note" TO WS-LABEL
           MOVE WS-NOTE TO WS-TEXT-GOT
           MOVE "x" TO WS-TEXT-WANT
           PERFORM CHECK-TYPED.

      *> What was typed, or without a display the blanks it held.
       CHECK-TYPED.
           IF WS-WHICH = 2
               MOVE SPACES TO WS-TEXT-WANT
           END-IF
           PERFORM CHECK-TEXT.

       HOLD-A-ROW.
      *> Row 2 current, the panel shown, then row 3: nothing typed
      *> changes.
           MOVE WS-RECORD TO WS-SAVED-RECORD
           INITIALIZE KIV-ROW-BIND-BLOCK ALL TO VALUE
           MOVE 1 TO KIV-RWB-GROUP-ID
           MOVE 2 TO KIV-RWB-CURRENT
           PERFORM BIND-ROWS
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF WS-PANEL-NAME
           SET KIV-DISPLAY-PANEL TO TRUE
           MOVE "DISPLAY-PANEL" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           MOVE 3 TO KIV-RWB-CURRENT
           PERFORM BIND-ROWS
           MOVE "record after the rows were shown" TO WS-LABEL
           MOVE WS-RECORD(31:100) TO WS-TEXT-GOT
           MOVE WS-SAVED-RECORD(31:100) TO WS-TEXT-WANT
           PERFORM CHECK-TEXT
      *> The cursor on ITEM in row 3; "W" goes there.
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF WS-ROW-TYPED
           SET KIV-SET-TYPE-AHEAD TO TRUE
           MOVE "SET-TYPE-AHEAD row" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           MOVE LOW-VALUES TO KIV-CNV-NUMBERS KIV-CNV-LETTERS
           MOVE 4 TO KIV-CNV-CURSOR-FIELD-ID
           MOVE 3 TO KIV-CNV-CURSOR-OCCURRENCE
           PERFORM CONVERSE-PANEL
           MOVE "key that ended the row" TO WS-LABEL
           MOVE 315 TO WS-WANT
           PERFORM EXPECT-KEY
           PERFORM VARYING WS-ROW FROM 1 BY 1 UNTIL WS-ROW > 10
               MOVE SPACES TO WS-LABEL
               STRING "item row " WS-ROW DELIMITED BY SIZE
                   INTO WS-LABEL
               MOVE WS-ITEM(WS-ROW) TO WS-TEXT-GOT
               MOVE "ROW" TO WS-TEXT-WANT
               MOVE WS-ROW TO WS-TEXT-WANT(4:2)
               IF WS-ROW = 3 AND WS-WHICH = 1
                   MOVE "W" TO WS-TEXT-WANT(1:1)
               END-IF
               PERFORM CHECK-TEXT
           END-PERFORM.

       CHECK-OWN-COLOURS.
           PERFORM VARYING WS-ID FROM 1 BY 1 UNTIL WS-ID > 5
               INITIALIZE KIV-FIELD-BLOCK ALL TO VALUE
               MOVE WS-ID TO KIV-FLD-ID
               SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-FIELD-BLOCK
               SET KIV-GET-FIELD TO TRUE
               MOVE SPACES TO WS-LABEL
               STRING "GET-FIELD " WS-ID DELIMITED BY SIZE
                   INTO WS-LABEL
               PERFORM CALL-AND-EXPECT-0
               MOVE SPACES TO WS-LABEL
               STRING "own colour of field " WS-ID DELIMITED BY SIZE
                   INTO WS-LABEL
               MOVE KIV-FLD-COLOUR-ID TO WS-GOT
               MOVE 5 TO WS-WANT
               PERFORM CHECK-VALUE
           END-PERFORM.

       BIND-ROWS.
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-ROW-BIND-BLOCK
           SET KIV-BIND-REPEAT-GROUP-AREAS TO TRUE
           MOVE "BIND-REPEAT-GROUP-AREAS" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0.

      *> Every field's own colour is 5.
       NEW-GROUP-FIELD.
           PERFORM NEW-FIELD
           MOVE 14 TO KIV-FLD-COLUMN
           MOVE 5 TO KIV-FLD-COLOUR-ID.

       SET-TEN.
           MOVE 10 TO KIV-FLD-WIDTH KIV-FLD-DATA-LENGTH
           MOVE 100 TO KIV-FLD-WIDTH-TENTHS
           MOVE 5 TO KIV-FLD-FORMAT-LENGTH KIV-FLD-TEXTS-SIZE
           MOVE "X(10)" TO KIV-FLD-TEXTS(1:5)
           PERFORM SET-FIELD.

       SET-FIVE.
           MOVE 5 TO KIV-FLD-WIDTH KIV-FLD-DATA-LENGTH
           MOVE 50 TO KIV-FLD-WIDTH-TENTHS
           MOVE 4 TO KIV-FLD-FORMAT-LENGTH KIV-FLD-TEXTS-SIZE
           MOVE "X(5)" TO KIV-FLD-TEXTS(1:4)
           PERFORM SET-FIELD.

       COPY TESTCALL.
       COPY TESTCHK.
       COPY TESTCONV REPLACING ==:WINDOW:== BY =="GROUPWIN"==
           ==:PANEL:== BY =="GROUPS"==
           ==:COLUMNS:== BY ==40== ==:ROWS:== BY ==14==.

      *> A program's own table of 50 rows (OCCURS 50) bound to a repeat
      *> group through kiv and through dm6local: SET-REPEAT-GROUP with
      *> room for 5 rows, BIND-REPEAT-GROUP-AREAS with the table's
      *> address, rows read back with GET-CONTROL-VALUE as the group
      *> scrolls (SET-LIST-POSITION below the visible rows, binding a
      *> new first row), a change to the table seen at once, part of
      *> the table held from row 11 on, row numbers beyond 16 bits
      *> with GET-REPEAT-GROUP-POSITION, and DELETE-REPEAT-GROUP.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. REPEAT-ROWS.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       COPY KIVCALL.
       COPY KIVWIN.
       COPY KIVPANEL.
       COPY KIVFIELD.
       COPY KIVRGRP.
       COPY KIVRGBND.
       COPY KIVCONV.

       01  ROW-TABLE.
           05  ROW-ENTRY OCCURS 50.
               10  ROW-CODE            PIC X(4).
               10  ROW-NAME            PIC X(10).
       01  WS-WHICH                    PIC 9.
       01  WS-ROW                      PIC 99.
       01  WS-OCCURRENCE               PIC 99.
       01  WS-FIELD                    PIC 9.
       COPY TESTWS.
       LINKAGE SECTION.
       01  CALL-BLOCK.
           05  CALL-RESULT             PIC S9(4) COMP-5.
       PROCEDURE DIVISION.
           PERFORM VARYING WS-ROW FROM 1 BY 1 UNTIL WS-ROW > 50
               STRING "C0" WS-ROW DELIMITED BY SIZE
                   INTO ROW-CODE(WS-ROW)
               STRING "NAME " WS-ROW DELIMITED BY SIZE
                   INTO ROW-NAME(WS-ROW)
           END-PERFORM
           PERFORM VARYING WS-WHICH FROM 1 BY 1 UNTIL WS-WHICH > 2
               IF WS-WHICH = 1
                   MOVE "kiv" TO WS-ENTRY
               ELSE
                   MOVE "dm6local" TO WS-ENTRY
               END-IF
               PERFORM MAKE-GROUP
               PERFORM ROWS-IN-DATA-RECORD
               PERFORM BIND-WHOLE-TABLE
               PERFORM BIND-PART-OF-TABLE
               PERFORM BIND-FAR-ROWS
               PERFORM DROP-GROUP
           END-PERFORM
           IF WS-FAILURES > 0
               DISPLAY "FAILURES: " WS-FAILURES
               MOVE 1 TO RETURN-CODE
           ELSE
               DISPLAY "a table of 50 rows shown through its repeat "
                   "group in both libraries"
               MOVE 0 TO RETURN-CODE
           END-IF
           STOP RUN.

       MAKE-GROUP.
           PERFORM OPEN-PANEL-WINDOW
           PERFORM NEW-PANEL
           PERFORM SET-PANEL
      *> The members: CODE (4 bytes) and NAME (10 bytes) of row 1.
           PERFORM NEW-FIELD
           MOVE "CODE" TO KIV-FLD-NAME
           MOVE 3 TO KIV-FLD-ROW
           MOVE 2 TO KIV-FLD-COLUMN
           MOVE 4 TO KIV-FLD-WIDTH KIV-FLD-DATA-LENGTH
           MOVE 40 TO KIV-FLD-WIDTH-TENTHS
           PERFORM SET-FIELD
           PERFORM NEW-FIELD
           MOVE "NAME" TO KIV-FLD-NAME
           MOVE 3 TO KIV-FLD-ROW
           MOVE 8 TO KIV-FLD-COLUMN
           MOVE 4 TO KIV-FLD-DATA-OFFSET
           MOVE 10 TO KIV-FLD-WIDTH KIV-FLD-DATA-LENGTH
           MOVE 100 TO KIV-FLD-WIDTH-TENTHS
           PERFORM SET-FIELD
      *> A frame from row 2, six rows high: room for rows 3 to 7.
           INITIALIZE KIV-REPEAT-GROUP-BLOCK ALL TO VALUE
           MOVE 1 TO KIV-RPG-ID
           MOVE 2 TO KIV-RPG-ROW
           MOVE 1 TO KIV-RPG-COLUMN
           MOVE 300 TO KIV-RPG-WIDTH
           MOVE 60 TO KIV-RPG-HEIGHT
           MOVE 50 TO KIV-RPG-ROW-COUNT
           MOVE 2 TO KIV-RPG-MEMBER-COUNT
           MOVE 1 TO KIV-RPG-MEMBER-ID(1)
           MOVE 2 TO KIV-RPG-MEMBER-ID(2)
           MOVE 4 TO KIV-RPG-MEMBER-BYTES KIV-RPG-DATA-SIZE
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF
               KIV-REPEAT-GROUP-BLOCK
           SET KIV-SET-REPEAT-GROUP TO TRUE
           MOVE "SET-REPEAT-GROUP" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           PERFORM READ-GROUP
           MOVE "visible rows" TO WS-LABEL
           MOVE KIV-RPG-VISIBLE-ROWS TO WS-GOT
           MOVE 5 TO WS-WANT
           PERFORM CHECK-VALUE
           MOVE "occurrence length" TO WS-LABEL
           MOVE KIV-RPG-OCCURRENCE-LENGTH TO WS-GOT
           MOVE LENGTH OF ROW-ENTRY(1) TO WS-WANT
           PERFORM CHECK-VALUE.

       BIND-WHOLE-TABLE.
           INITIALIZE KIV-ROW-BIND-BLOCK ALL TO VALUE
           MOVE 1 TO KIV-RWB-GROUP-ID
           SET KIV-RWB-BY-ADDRESS TO TRUE
           SET KIV-RWB-DATA-AREA TO ADDRESS OF ROW-TABLE
           MOVE 0 TO KIV-RWB-FIRST-HELD
           MOVE 50 TO KIV-RWB-ROWS-HELD
           MOVE 1 TO KIV-RWB-FIRST-MODE
           MOVE 0 TO KIV-RWB-FIRST-VISIBLE
           PERFORM BIND-ROWS
           PERFORM READ-GROUP
           MOVE "buffer slot" TO WS-LABEL
           MOVE KIV-RPG-BUFFER-SLOT TO WS-GOT
           MOVE 1 TO WS-WANT
           PERFORM CHECK-VALUE
      *> Every visible row is the table's row.
           MOVE 0 TO WS-ROW
           PERFORM EXPECT-VISIBLE-ROWS
      *> Row 8 lies below the visible rows: the group scrolls to it.
           PERFORM NEW-FIELD-BLOCK
           MOVE 1 TO KIV-FLD-ID
           MOVE 8 TO KIV-FLD-OCCURRENCE
           SET KIV-SET-LIST-POSITION TO TRUE
           MOVE "SET-LIST-POSITION row 8" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           PERFORM READ-GROUP
           MOVE "first row after SET-LIST-POSITION" TO WS-LABEL
           MOVE KIV-RPG-FIRST-OCCURRENCE TO WS-GOT
           MOVE 7 TO WS-WANT
           PERFORM CHECK-VALUE
           MOVE 7 TO WS-ROW
           PERFORM EXPECT-VISIBLE-ROWS
      *> The last page, by binding its first row.
           MOVE 1 TO KIV-RWB-FIRST-MODE
           MOVE 45 TO KIV-RWB-FIRST-VISIBLE
           PERFORM BIND-ROWS
           MOVE 45 TO WS-ROW
           PERFORM EXPECT-VISIBLE-ROWS
      *> The group shows the table itself, not a copy of it.
           MOVE "changed" TO ROW-NAME(48)
           MOVE 2 TO WS-FIELD
           MOVE 3 TO WS-OCCURRENCE
           PERFORM GET-VALUE
           MOVE "changed row 48" TO WS-LABEL
           MOVE KIV-FLD-TEXTS(1:10) TO WS-TEXT-GOT
           MOVE "changed" TO WS-TEXT-WANT
           PERFORM CHECK-TEXT
           MOVE "NAME 48" TO ROW-NAME(48).

      *> Without bound rows the data record holds all 50 rows, those
      *> below the visible ones too: SET-REPEAT-GROUP made it long
      *> enough, so the table bound as the data area shows its last rows.
       ROWS-IN-DATA-RECORD.
           INITIALIZE KIV-PANEL-BLOCK ALL TO VALUE
           MOVE "ROWS" TO KIV-PAN-NAME
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-PANEL-BLOCK
           SET KIV-GET-PANEL TO TRUE
           MOVE "GET-PANEL" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           MOVE "data record length" TO WS-LABEL
           MOVE KIV-PAN-DATA-LENGTH TO WS-GOT
           MOVE LENGTH OF ROW-TABLE TO WS-WANT
           PERFORM CHECK-VALUE
           SET KIV-BIND-DATA-AREA TO TRUE
           IF WS-WHICH = 1
               CALL "kiv" USING KIV-CODE-BLOCK ROW-TABLE
           ELSE
               CALL "dm6local" USING KIV-CODE-BLOCK ROW-TABLE
           END-IF
           PERFORM NEW-FIELD-BLOCK
           MOVE 1 TO KIV-FLD-ID
           MOVE 50 TO KIV-FLD-OCCURRENCE
           SET KIV-SET-LIST-POSITION TO TRUE
           MOVE "SET-LIST-POSITION row 50" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           MOVE 45 TO WS-ROW
           PERFORM EXPECT-VISIBLE-ROWS.

      *> Only rows 11 to 30 are held, from row 11 of the table on.
       BIND-PART-OF-TABLE.
           INITIALIZE KIV-ROW-BIND-BLOCK ALL TO VALUE
           MOVE 1 TO KIV-RWB-GROUP-ID
           SET KIV-RWB-BY-ADDRESS TO TRUE
           SET KIV-RWB-DATA-AREA TO ADDRESS OF ROW-ENTRY(11)
           MOVE 10 TO KIV-RWB-FIRST-HELD
           MOVE 20 TO KIV-RWB-ROWS-HELD
           MOVE 1 TO KIV-RWB-FIRST-MODE
           MOVE 12 TO KIV-RWB-FIRST-VISIBLE
           PERFORM BIND-ROWS
           MOVE 12 TO WS-ROW
           PERFORM EXPECT-VISIBLE-ROWS
      *> Rows the table does not hold are no data: the field is blank.
           MOVE 1 TO KIV-RWB-FIRST-MODE
           MOVE 40 TO KIV-RWB-FIRST-VISIBLE
           PERFORM BIND-ROWS
           MOVE 1 TO WS-FIELD
           MOVE 1 TO WS-OCCURRENCE
           PERFORM GET-VALUE
           MOVE "row not held" TO WS-LABEL
           MOVE KIV-FLD-TEXTS(1:4) TO WS-TEXT-GOT
           MOVE SPACES TO WS-TEXT-WANT
           PERFORM CHECK-TEXT.

      *> The table's row 1 is row 20,001 of all 30,000: the position
      *> keeps the 32-bit numbers, the group's own words stay 16-bit.
       BIND-FAR-ROWS.
           INITIALIZE KIV-ROW-BIND-BLOCK ALL TO VALUE
           MOVE 1 TO KIV-RWB-GROUP-ID
           SET KIV-RWB-BY-ADDRESS-AT-POSITION TO TRUE
           SET KIV-RWB-DATA-AREA TO ADDRESS OF ROW-TABLE
           MOVE 50 TO KIV-RWB-ROWS-HELD
           MOVE -1 TO KIV-RWB-FIRST-MODE KIV-RWB-COUNT-MODE
           MOVE 20000 TO KIV-RWB-POS-FIRST-HELD
           MOVE 20002 TO KIV-RWB-POS-FIRST-VISIBLE
           MOVE 20003 TO KIV-RWB-POS-CURRENT
           MOVE 30000 TO KIV-RWB-POS-TOTAL-ROWS
           PERFORM BIND-ROWS
           MOVE 2 TO WS-ROW
           PERFORM EXPECT-VISIBLE-ROWS
           INITIALIZE KIV-ROW-BIND-BLOCK ALL TO VALUE
           MOVE 1 TO KIV-RWB-GROUP-ID
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-ROW-BIND-BLOCK
           SET KIV-GET-REPEAT-GROUP-POSITION TO TRUE
           MOVE "GET-REPEAT-GROUP-POSITION" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           MOVE "position first held" TO WS-LABEL
           MOVE KIV-RWB-POS-FIRST-HELD TO WS-GOT
           MOVE 20000 TO WS-WANT
           PERFORM CHECK-VALUE
           MOVE "position first visible" TO WS-LABEL
           MOVE KIV-RWB-POS-FIRST-VISIBLE TO WS-GOT
           MOVE 20002 TO WS-WANT
           PERFORM CHECK-VALUE
           MOVE "position current" TO WS-LABEL
           MOVE KIV-RWB-POS-CURRENT TO WS-GOT
           MOVE 20003 TO WS-WANT
           PERFORM CHECK-VALUE
           MOVE "position total rows" TO WS-LABEL
           MOVE KIV-RWB-POS-TOTAL-ROWS TO WS-GOT
           MOVE 30000 TO WS-WANT
           PERFORM CHECK-VALUE
           PERFORM READ-GROUP
           MOVE "first row word" TO WS-LABEL
           MOVE KIV-RPG-FIRST-OCCURRENCE TO WS-GOT
           MOVE 16002 TO WS-WANT
           PERFORM CHECK-VALUE.

       DROP-GROUP.
           INITIALIZE KIV-REPEAT-GROUP-BLOCK ALL TO VALUE
           MOVE 1 TO KIV-RPG-ID
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF
               KIV-REPEAT-GROUP-BLOCK
           SET KIV-DELETE-REPEAT-GROUP TO TRUE
           MOVE "DELETE-REPEAT-GROUP" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           SET KIV-GET-REPEAT-GROUP TO TRUE
           MOVE "GET-REPEAT-GROUP after delete" TO WS-LABEL
           PERFORM CALL-RUNTIME
           MOVE CALL-RESULT TO WS-GOT
           MOVE 1 TO WS-WANT
           PERFORM CHECK-VALUE
           PERFORM END-SESSION.

       BIND-ROWS.
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-ROW-BIND-BLOCK
           SET KIV-BIND-REPEAT-GROUP-AREAS TO TRUE
           MOVE "BIND-REPEAT-GROUP-AREAS" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0.

       READ-GROUP.
           INITIALIZE KIV-REPEAT-GROUP-BLOCK ALL TO VALUE
           MOVE 1 TO KIV-RPG-ID
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF
               KIV-REPEAT-GROUP-BLOCK
           SET KIV-GET-REPEAT-GROUP TO TRUE
           MOVE "GET-REPEAT-GROUP" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0.

      *> The five visible rows show the table's rows WS-ROW + 1 on.
       EXPECT-VISIBLE-ROWS.
           PERFORM VARYING WS-OCCURRENCE FROM 1 BY 1
                   UNTIL WS-OCCURRENCE > 5
               MOVE 1 TO WS-FIELD
               PERFORM GET-VALUE
               MOVE "row code" TO WS-LABEL
               MOVE WS-OCCURRENCE TO WS-LABEL(10:2)
               MOVE KIV-FLD-TEXTS(1:4) TO WS-TEXT-GOT
               MOVE ROW-CODE(WS-ROW + WS-OCCURRENCE) TO WS-TEXT-WANT
               PERFORM CHECK-TEXT
               MOVE 2 TO WS-FIELD
               PERFORM GET-VALUE
               MOVE "row name" TO WS-LABEL
               MOVE WS-OCCURRENCE TO WS-LABEL(10:2)
               MOVE KIV-FLD-TEXTS(1:10) TO WS-TEXT-GOT
               MOVE ROW-NAME(WS-ROW + WS-OCCURRENCE) TO WS-TEXT-WANT
               PERFORM CHECK-TEXT
           END-PERFORM.

      *> The value of field WS-FIELD in visible row WS-OCCURRENCE.
       GET-VALUE.
           PERFORM NEW-FIELD-BLOCK
           MOVE WS-FIELD TO KIV-FLD-ID
           MOVE WS-OCCURRENCE TO KIV-FLD-OCCURRENCE
           MOVE 10 TO KIV-FLD-TEXTS-SIZE KIV-FLD-VALUE-LENGTH
           SET KIV-GET-CONTROL-VALUE TO TRUE
           MOVE "GET-CONTROL-VALUE" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0.

       NEW-FIELD-BLOCK.
           INITIALIZE KIV-FIELD-BLOCK ALL TO VALUE
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-FIELD-BLOCK.

       COPY TESTCONV REPLACING ==:WINDOW:== BY =="ROWSWIN"==
           ==:PANEL:== BY =="ROWS"== ==:COLUMNS:== BY ==40==
           ==:ROWS:== BY ==12==.
       COPY TESTCALL.
       COPY TESTCHK.

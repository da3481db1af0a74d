      *> Notes typed into a repeat group that wraps words, through kiv
      *> with an input script (word_wrap.keys): a word typed past a row's
      *> end goes on to the next row, Enter ends a line with the hard
      *> line end X"B6", and the cursor stays where the typing ended.
      *> Through dm6local the converse ends at once as a time-out and
      *> the notes, line ends included, stay as they were.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. WORD-WRAP.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       COPY KIVCALL.
       COPY KIVWIN.
       COPY KIVPANEL.
       COPY KIVFIELD.
       COPY KIVRGRP.
       COPY TESTWS.
       01  WS-WHICH                    PIC 9 VALUE 1.
       01  WS-ROW                      PIC 9.
       COPY TESTKEYS.
      *> DISPLAY-AND-CONVERSE: options 2 gives the cursor's column in
      *> the field back in KIV-CNV-POINT-COLUMN.
       COPY TESTCNVB REPLACING ==:DATA-SIZE:== BY ==68==.
           05  NOTES-RECORD.
               10  NOTE-LINE           PIC X(16) OCCURS 4.
               10  NOTE-AFTER          PIC X(4).
      *> Bytes after the record that nothing may touch.
           05  NOTES-GUARD             PIC X(8) VALUE "UNTOUCHD".
       01  WS-LINE-WANT                PIC X(16) OCCURS 4.
       LINKAGE SECTION.
       01  CALL-BLOCK.
           05  CALL-RESULT             PIC S9(4) COMP-5.
       PROCEDURE DIVISION.
           MOVE "kiv" TO WS-ENTRY
           PERFORM OPEN-AND-DEFINE
           MOVE SPACES TO NOTES-RECORD
           MOVE "END." TO NOTE-AFTER
           PERFORM CONVERSE-NOTES
           MOVE "key that ended it" TO WS-LABEL
           MOVE 315 TO WS-WANT
           PERFORM EXPECT-KEY
           MOVE "cursor row" TO WS-LABEL
           MOVE KIV-CNV-CURSOR-OCCURRENCE TO WS-GOT
           MOVE 3 TO WS-WANT
           PERFORM CHECK-VALUE
           MOVE "cursor column" TO WS-LABEL
           MOVE KIV-CNV-POINT-COLUMN TO WS-GOT
           MOVE 13 TO WS-WANT
           PERFORM CHECK-VALUE
           MOVE "A panel for" TO WS-LINE-WANT(1)
           MOVE "notes" TO WS-LINE-WANT(2)
           MOVE X"B6" TO WS-LINE-WANT(2)(6:1)
           MOVE "typed in rows" TO WS-LINE-WANT(3)
           MOVE SPACES TO WS-LINE-WANT(4)
           PERFORM CHECK-LINES
           PERFORM END-SESSION

      *> dm6local: no input can come; the notes stay as they are.
           MOVE 2 TO WS-WHICH
           MOVE "dm6local" TO WS-ENTRY
           PERFORM OPEN-AND-DEFINE
           PERFORM CONVERSE-NOTES
           MOVE "key that ended it" TO WS-LABEL
           MOVE 315 TO WS-WANT
           PERFORM EXPECT-KEY
           PERFORM CHECK-LINES
           PERFORM END-SESSION

           IF WS-FAILURES > 0
               DISPLAY "FAILURES: " WS-FAILURES
               MOVE 1 TO RETURN-CODE
           ELSE
               DISPLAY "the notes hold what was typed, in words"
               MOVE 0 TO RETURN-CODE
           END-IF
           STOP RUN.

       CONVERSE-NOTES.
           MOVE LOW-VALUES TO KIV-CNV-NUMBERS KIV-CNV-LETTERS
           MOVE 2 TO KIV-CNV-OPTIONS
           MOVE 1 TO KIV-CNV-CURSOR-FIELD-ID KIV-CNV-CURSOR-OCCURRENCE
           PERFORM CONVERSE-PANEL.

       CHECK-LINES.
           PERFORM VARYING WS-ROW FROM 1 BY 1 UNTIL WS-ROW > 4
               MOVE SPACES TO WS-LABEL
               STRING "note line " WS-ROW DELIMITED BY SIZE
                   INTO WS-LABEL
               MOVE NOTE-LINE(WS-ROW) TO WS-TEXT-GOT
               MOVE WS-LINE-WANT(WS-ROW) TO WS-TEXT-WANT
               PERFORM CHECK-TEXT
           END-PERFORM
           MOVE "after the rows" TO WS-LABEL
           MOVE NOTE-AFTER TO WS-TEXT-GOT
           MOVE "END." TO WS-TEXT-WANT
           PERFORM CHECK-TEXT
           MOVE "after the record" TO WS-LABEL
           MOVE NOTES-GUARD TO WS-TEXT-GOT
           MOVE "UNTOUCHD" TO WS-TEXT-WANT
           PERFORM CHECK-TEXT.

       OPEN-AND-DEFINE.
           PERFORM OPEN-PANEL-WINDOW
           PERFORM NEW-PANEL
      *> The rows only: NOTE-AFTER is not the panel's.
           MOVE 64 TO KIV-PAN-DATA-LENGTH
           MOVE 28 TO KIV-PAN-CURSOR-KEYS-LENGTH
           MOVE 2 TO KIV-PAN-EXIT-KEYS-LENGTH
           MOVE 30 TO KIV-PAN-TEXTS-SIZE
           MOVE WS-KEY-LISTS TO KIV-PAN-TEXTS(1:30)
           PERFORM SET-PANEL
           PERFORM NEW-FIELD
           MOVE 1 TO KIV-FLD-ID KIV-FLD-TAB-POSITION
           MOVE 3 TO KIV-FLD-ROW
           MOVE 2 TO KIV-FLD-COLUMN
           MOVE 0 TO KIV-FLD-DATA-OFFSET
           MOVE 16 TO KIV-FLD-WIDTH KIV-FLD-DATA-LENGTH
           MOVE "NOTE-LINE" TO KIV-FLD-NAME
           MOVE 5 TO KIV-FLD-FORMAT-LENGTH KIV-FLD-TEXTS-SIZE
           MOVE "X(16)" TO KIV-FLD-TEXTS(1:5)
           PERFORM SET-FIELD
      *> NOTE-LINE in 4 rows that wrap words.
           INITIALIZE KIV-REPEAT-GROUP-BLOCK ALL TO VALUE
           MOVE 1 TO KIV-RPG-ID
           MOVE 2 TO KIV-RPG-ROW
           MOVE 1 TO KIV-RPG-COLUMN
           MOVE 200 TO KIV-RPG-WIDTH
           MOVE 60 TO KIV-RPG-HEIGHT
           MOVE 4 TO KIV-RPG-ROW-COUNT
           MOVE "w" TO KIV-RPG-TABBING
           MOVE 1 TO KIV-RPG-MEMBER-COUNT
           MOVE 1 TO KIV-RPG-MEMBER-ID(1)
           MOVE 2 TO KIV-RPG-MEMBER-BYTES KIV-RPG-DATA-SIZE
           SET ADDRESS OF CALL-BLOCK
               TO ADDRESS OF KIV-REPEAT-GROUP-BLOCK
           SET KIV-SET-REPEAT-GROUP TO TRUE
           MOVE "SET-REPEAT-GROUP" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0.

       COPY TESTCALL.
       COPY TESTCHK.
       COPY TESTCONV REPLACING ==:WINDOW:== BY =="NOTESWIN"==
           ==:PANEL:== BY =="NOTES"==
           ==:COLUMNS:== BY ==40== ==:ROWS:== BY ==10==.

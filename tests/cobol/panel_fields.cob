      *> Defines the fields of a panel and reads them back, through kiv
      *> and through dm6local: SET-PANEL, SET-FIELD, GET-FIELD by name,
      *> NEXT-FIELD, GET-CONTROL-VALUE of a check box, DELETE-FIELD, and
      *> the panel's data record length against the COBOL record that
      *> holds the fields' values.
       IDENTIFICATION DIVISION.
       PROGRAM-ID. PANEL-FIELDS.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       COPY KIVCALL.
       COPY KIVPANEL.
       COPY KIVFIELD.

      *> The record the program keeps the fields' values in.
       01  ORDER-DATA.
           05  ORDER-AMOUNT            PIC 9(4)V99.
           05  ORDER-CUSTOMER          PIC X(20).
           05  ORDER-PRIORITY          PIC X.

       01  WS-WHICH                    PIC 9.
       COPY TESTWS.
       01  WS-COUNT                    PIC 9(4).
       01  WS-NAMES                    PIC X(40).
       01  WS-POSITION                 PIC 99.
      *> The block of the next call: one of the blocks above.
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
               PERFORM DEFINE-FIELDS
               PERFORM READ-FIELDS-BACK
               PERFORM CHANGE-FIELDS
           END-PERFORM
           IF WS-FAILURES > 0
               DISPLAY "FAILURES: " WS-FAILURES
               MOVE 1 TO RETURN-CODE
           ELSE
               DISPLAY "fields defined and read back in both libraries"
               MOVE 0 TO RETURN-CODE
           END-IF
           STOP RUN.

       DEFINE-FIELDS.
           INITIALIZE KIV-PANEL-BLOCK ALL TO VALUE
           MOVE 60 TO KIV-PAN-WIDTH
           MOVE 10 TO KIV-PAN-HEIGHT
           MOVE "ORDER" TO KIV-PAN-NAME
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-PANEL-BLOCK
           SET KIV-SET-PANEL TO TRUE
           MOVE "SET-PANEL" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0

      *> Row 2: the amount, a number edited as ZZZ9.99.
           PERFORM NEW-FIELD-BLOCK
           MOVE 2 TO KIV-FLD-ROW
           MOVE 0 TO KIV-FLD-DATA-OFFSET
           MOVE 7 TO KIV-FLD-WIDTH
           MOVE 6 TO KIV-FLD-DATA-LENGTH
           MOVE "AMOUNT" TO KIV-FLD-NAME
           SET KIV-FLD-NUMERIC TO TRUE
           MOVE 7 TO KIV-FLD-TEXTS-SIZE
           MOVE 7 TO KIV-FLD-FORMAT-LENGTH
           MOVE "ZZZ9.99" TO KIV-FLD-TEXTS(1:7)
           MOVE "SET-FIELD AMOUNT" TO WS-LABEL
           PERFORM SET-FIELD
      *> Row 1: the customer, with an initial text.
           PERFORM NEW-FIELD-BLOCK
           MOVE 1 TO KIV-FLD-ROW
           MOVE 6 TO KIV-FLD-DATA-OFFSET
           MOVE 20 TO KIV-FLD-WIDTH
           MOVE 20 TO KIV-FLD-DATA-LENGTH
           MOVE "CUSTOMER" TO KIV-FLD-NAME
           MOVE 17 TO KIV-FLD-TEXTS-SIZE
           MOVE 5 TO KIV-FLD-FORMAT-LENGTH
           MOVE 12 TO KIV-FLD-VALUE-LENGTH
           MOVE "X(20)new customer" TO KIV-FLD-TEXTS(1:17)
           MOVE "SET-FIELD CUSTOMER" TO WS-LABEL
           PERFORM SET-FIELD
      *> Row 3: a check box whose value is Y or N.
           PERFORM NEW-FIELD-BLOCK
           MOVE 3 TO KIV-FLD-ROW
           MOVE 26 TO KIV-FLD-DATA-OFFSET
           MOVE 1 TO KIV-FLD-DATA-LENGTH
           MOVE "PRIORITY" TO KIV-FLD-NAME
           SET KIV-FLD-CHECK-BOX TO TRUE
           MOVE 10 TO KIV-FLD-TEXTS-SIZE
           MOVE 8 TO KIV-FLD-CAPTION-LENGTH
           MOVE 2 TO KIV-FLD-VALUE-LIST-LENGTH
           MOVE "PriorityYN" TO KIV-FLD-TEXTS(1:10)
           MOVE "SET-FIELD PRIORITY" TO WS-LABEL
           PERFORM SET-FIELD.

       READ-FIELDS-BACK.
           PERFORM NEW-FIELD-BLOCK
           MOVE "CUSTOMER" TO KIV-FLD-NAME
           MOVE 40 TO KIV-FLD-TEXTS-SIZE
           MOVE 5 TO KIV-FLD-FORMAT-LENGTH
           MOVE 20 TO KIV-FLD-VALUE-LENGTH
           SET KIV-GET-FIELD TO TRUE
           MOVE "GET-FIELD CUSTOMER" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           MOVE "customer id" TO WS-LABEL
           MOVE KIV-FLD-ID TO WS-GOT
           MOVE 2 TO WS-WANT
           PERFORM CHECK-VALUE
           MOVE "customer row" TO WS-LABEL
           MOVE KIV-FLD-ROW TO WS-GOT
           MOVE 1 TO WS-WANT
           PERFORM CHECK-VALUE
           MOVE "customer picture and text" TO WS-LABEL
           MOVE KIV-FLD-TEXTS(1:17) TO WS-TEXT-GOT
           MOVE "X(20)new customer" TO WS-TEXT-WANT
           PERFORM CHECK-TEXT

      *> NEXT-FIELD from the start: the fields in row order, then 1.
           MOVE SPACES TO WS-NAMES
           MOVE 1 TO WS-POSITION
           MOVE 0 TO WS-COUNT
           PERFORM NEW-FIELD-BLOCK
           SET KIV-FLD-FROM-START TO TRUE
           SET KIV-NEXT-FIELD TO TRUE
           PERFORM CALL-RUNTIME
           PERFORM UNTIL NOT KIV-FLD-DONE OR WS-COUNT > 5
               ADD 1 TO WS-COUNT
               STRING KIV-FLD-NAME DELIMITED BY SPACE
                      " " DELIMITED BY SIZE
                      INTO WS-NAMES WITH POINTER WS-POSITION
               MOVE 0 TO KIV-FLD-RESULT
               PERFORM CALL-RUNTIME
           END-PERFORM
           MOVE "NEXT-FIELD names" TO WS-LABEL
           MOVE WS-NAMES TO WS-TEXT-GOT
           MOVE "CUSTOMER AMOUNT PRIORITY" TO WS-TEXT-WANT
           PERFORM CHECK-TEXT
           MOVE "NEXT-FIELD at the end" TO WS-LABEL
           MOVE KIV-FLD-RESULT TO WS-GOT
           MOVE 1 TO WS-WANT
           PERFORM CHECK-VALUE

      *> The check box is not checked: the second value, N.
           PERFORM NEW-FIELD-BLOCK
           MOVE "PRIORITY" TO KIV-FLD-NAME
           MOVE 4 TO KIV-FLD-TEXTS-SIZE
           MOVE 4 TO KIV-FLD-VALUE-LENGTH
           SET KIV-GET-CONTROL-VALUE TO TRUE
           MOVE "GET-CONTROL-VALUE" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           MOVE "control value length" TO WS-LABEL
           MOVE KIV-FLD-VALUE-LENGTH TO WS-GOT
           MOVE 1 TO WS-WANT
           PERFORM CHECK-VALUE
           MOVE "control value" TO WS-LABEL
           MOVE KIV-FLD-TEXTS(1:4) TO WS-TEXT-GOT
           MOVE "N" TO WS-TEXT-WANT
           PERFORM CHECK-TEXT

      *> The panel's data record is the program's record.
           INITIALIZE KIV-PANEL-BLOCK ALL TO VALUE
           MOVE "ORDER" TO KIV-PAN-NAME
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-PANEL-BLOCK
           SET KIV-GET-PANEL TO TRUE
           MOVE "GET-PANEL" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           MOVE "data record length" TO WS-LABEL
           MOVE KIV-PAN-DATA-LENGTH TO WS-GOT
           MOVE LENGTH OF ORDER-DATA TO WS-WANT
           PERFORM CHECK-VALUE
           MOVE "field records" TO WS-LABEL
           MOVE KIV-PAN-FIELD-COUNT TO WS-GOT
           MOVE 3 TO WS-WANT
           PERFORM CHECK-VALUE.

       CHANGE-FIELDS.
           PERFORM NEW-FIELD-BLOCK
           MOVE 1 TO KIV-FLD-ID
           SET KIV-DELETE-FIELD TO TRUE
           MOVE "DELETE-FIELD 1" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           PERFORM NEW-FIELD-BLOCK
           MOVE 99 TO KIV-FLD-ID
           MOVE "DELETE-FIELD 99" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0
           PERFORM NEW-FIELD-BLOCK
           MOVE "AMOUNT" TO KIV-FLD-NAME
           SET KIV-GET-FIELD TO TRUE
           PERFORM CALL-RUNTIME
           MOVE "GET-FIELD of a deleted field" TO WS-LABEL
           MOVE KIV-FLD-RESULT TO WS-GOT
           MOVE 1 TO WS-WANT
           PERFORM CHECK-VALUE
      *> A negative id is refused and changes nothing.
           PERFORM NEW-FIELD-BLOCK
           MOVE -5 TO KIV-FLD-ID
           MOVE "BAD" TO KIV-FLD-NAME
           SET KIV-SET-FIELD TO TRUE
           PERFORM CALL-RUNTIME
           MOVE "SET-FIELD with id -5" TO WS-LABEL
           MOVE KIV-FLD-RESULT TO WS-GOT
           MOVE 1 TO WS-WANT
           PERFORM CHECK-VALUE
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-RESULT-BLOCK
           SET KIV-END-SESSION TO TRUE
           MOVE "END-SESSION" TO WS-LABEL
           PERFORM CALL-AND-EXPECT-0.

       NEW-FIELD-BLOCK.
           INITIALIZE KIV-FIELD-BLOCK ALL TO VALUE
           MOVE 10 TO KIV-FLD-COLUMN
           SET ADDRESS OF CALL-BLOCK TO ADDRESS OF KIV-FIELD-BLOCK.

       SET-FIELD.
           SET KIV-SET-FIELD TO TRUE
           PERFORM CALL-AND-EXPECT-0.

       COPY TESTCALL.

       COPY TESTCHK.

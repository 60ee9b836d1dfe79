-- Reads back the INIT attributes that fontconv lists for a block RAM instance, as 32-bit words,
-- and checks every word against the one expected from the game's artwork. The test that runs
-- it fills in the lines marked with @.

-- A stand-in for the block RAM: only its instance label and the attributes on it matter here.
entity RAMB16_S36_S36 is
end entity;

architecture empty of RAMB16_S36_S36 is
begin
end architecture;

entity ram_attributes_check is
end entity;

architecture check of ram_attributes_check is
    component RAMB16_S36_S36 is
    end component;

@DECLARATIONS@

@LISTING@

    type init_table is array (0 to 63) of string(1 to 64);
    constant inits : init_table := (
@READS@
    );

    type word_table is array (0 to 511) of natural;
    constant expected : word_table := (
@EXPECTED@
    );

    function hex_value(c : character) return natural is
    begin
        case c is
            when '0' to '9' => return character'pos(c) - character'pos('0');
            when 'a' to 'f' => return character'pos(c) - character'pos('a') + 10;
            when others =>
                report "not a lower-case hexadecimal digit: " & c severity failure;
                return 0;
        end case;
    end function;

    -- Word number row of an attribute: the rightmost eight digits hold the lowest address.
    function word_at(init : string; row : natural) return natural is
        constant first : positive := init'left + 64 - 8 * (row + 1);
        variable value : natural := 0;
    begin
        for i in 0 to 7 loop
            value := value * 16 + hex_value(init(first + i));
        end loop;
        return value;
    end function;
begin
    RAMB16_S36_S36_1 : RAMB16_S36_S36;

    compare : process
        variable differing : natural := 0;
    begin
        for glyph in 0 to 63 loop
            for row in 0 to 7 loop
                if word_at(inits(glyph), row) /= expected(8 * glyph + row) then
                    report "glyph " & integer'image(glyph) & " row " & integer'image(row) &
                        ": word " & integer'image(word_at(inits(glyph), row)) & ", expected " &
                        integer'image(expected(8 * glyph + row)) severity error;
                    differing := differing + 1;
                end if;
            end loop;
        end loop;
        assert differing = 0 report integer'image(differing) & " words differ" severity failure;
        report "all 512 words match";
        wait;
    end process;
end architecture;
